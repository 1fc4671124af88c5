#pragma once
#include <type_traits>

// Runs `body` and catches a hardware fault inside it (an access violation and
// the like), for code that reads data it cannot fully check, such as the
// platform's metafile player. True when `body` ran to its end; false when it
// faulted, and then the rest of it was skipped: it must hold no objects with
// destructors and no locks of ours. A fault on another thread is not caught.
bool RunCatchingFaults(void (*body)(void*), void* context);

template <typename Body>
bool RunCatchingFaults(Body&& body)
{
    using Plain = std::remove_reference_t<Body>;
    return RunCatchingFaults([](void* c) { (*static_cast<Plain*>(c))(); }, &body);
}
