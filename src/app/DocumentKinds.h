#pragma once
// The composition roots check every kind's descriptor at start; the list is the core's.

#include "stock/DocumentKinds.h"
