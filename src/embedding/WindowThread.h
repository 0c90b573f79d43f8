// How the exported functions reach the player: MixerStart marks the calling thread as the window
// thread for the run; a call from another thread is posted to the window thread's task queue and
// waited for, a call on the window thread runs at once, and a call while no run can take it
// returns at once without running.
//
// Threads: BeginRun and EndRun on the thread that calls MixerStart; everything else on any thread.
// The run's state is atomics only (no lock): running_ is set after the window thread's id is
// stored and cleared before it is forgotten, so a caller that sees a run also sees its thread.
#pragma once

#include <functional>

namespace embedding {

// The calling thread becomes the window thread of a new run; false (nothing changed) while a
// run is on.
bool BeginRun();
void EndRun();
// Between BeginRun and EndRun.
bool IsRunning();

// Runs work on the window thread and returns true once it ran there; false at once when no run
// is on, when the run's queue does not take tasks (still starting or already ending), or when
// the window closed before work could run. work must not throw.
bool RunOnWindowThread(const std::function<void()>& work) noexcept;

} // namespace embedding
