/*
 * Joins the lock's two callbacks to the view. *waited is only ever set to true, so the caller must
 * initialise it.
 */
#include "game/win/ConversionView.h"

#include "game/win/BackgroundLock.h"

bool AcquireBackgroundLock(BackgroundLock& lock, ConversionView& view, bool* waited)
{
    return lock.Acquire(
        [&] {
            if (waited)
                *waited = true;
            view.Waiting();
        },
        [&] {
            view.ProcessMessages();
            return !view.Closing();
        });
}
