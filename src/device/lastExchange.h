#pragma once

#include "settings/settings.h"

// The settings the joystick holds as far as the program knows: the model as it was
// when a send or a receive last went through whole. A view that shows what the stick
// does with the edited values needs to know whether the stick has them.
namespace lastExchange {

// The model now is what the joystick holds.
void remember();
// What the joystick holds is unknown (nothing exchanged yet, or a send that failed
// part way).
void forget();
bool known();
// Mode `m` (0-2) as last exchanged; only meaningful while known().
const settings::mode& mode(int m);

} // namespace lastExchange
