#include "calc/float_faults.h"
