#pragma once
// The system's slim reader/writer lock and condition variable as a Waiter:
// cheaper than the standard library's here, whose waits are kernel events.
#include "threads/Waiter.h"

std::unique_ptr<Waiter> MakeSlimWaiter();
