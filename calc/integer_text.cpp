#include "calc/integer_text.h"
