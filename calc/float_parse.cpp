#include "calc/float_parse.h"
