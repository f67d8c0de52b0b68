#include "calc/decimal_digits.h"
