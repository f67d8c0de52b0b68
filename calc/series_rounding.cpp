#include "calc/series_rounding.h"
