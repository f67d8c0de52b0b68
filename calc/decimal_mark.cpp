#include "calc/decimal_mark.h"
