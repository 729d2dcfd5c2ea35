#include "BvConfig/BvConf.h"
