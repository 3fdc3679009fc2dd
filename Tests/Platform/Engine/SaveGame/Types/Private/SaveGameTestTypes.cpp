#include "SaveGameTestTypes.h"
