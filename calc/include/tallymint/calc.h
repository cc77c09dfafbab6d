// Everything a program needs to use the trade engine.
#pragma once

#include "tallymint/failure.h"
#include "tallymint/fees_paid.h"
#include "tallymint/fields.h"
#include "tallymint/figure_text.h"
#include "tallymint/number.h"
#include "tallymint/percentage.h"
#include "tallymint/text.h"
#include "tallymint/ticks.h"
#include "tallymint/trade.h"
