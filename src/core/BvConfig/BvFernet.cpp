#include "BvConfig/BvFernet.h"
