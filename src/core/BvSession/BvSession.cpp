#include "BvSession/BvSession.h"
