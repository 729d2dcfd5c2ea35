#include "BvConfig/BvModels.h"
