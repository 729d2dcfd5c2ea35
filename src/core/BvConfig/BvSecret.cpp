#include "BvConfig/BvSecret.h"
