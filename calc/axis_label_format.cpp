#include "calc/axis_label_format.h"
