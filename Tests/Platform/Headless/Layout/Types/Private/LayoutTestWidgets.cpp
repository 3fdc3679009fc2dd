#include "LayoutTestWidgets.h"
