#include "actions/selection.h"

void SelectCurrentItem() {}
