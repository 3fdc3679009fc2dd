// FPrimaryAssetType and FPrimaryAssetId: how assets that a game looks up by kind and name are named.
#pragma once

// Both live with the soft object path, which code already includes for them.
#include "UObject/SoftObjectPath.h"
