#include "BvTools/BvFormat.h"
