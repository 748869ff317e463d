#pragma once

// The boot guard counts launches, forgets them at a good boot, and rolls back a module that keeps
// failing to reach one.
namespace Kyv::Core::PatchManager {

/// At the start of the start-up task: once the count has reached `MaxBootFailures`, marks the
/// active patch as bad and puts the last good one in its place. Throws `FileError` when it cannot
/// write the bad digest or the count.
void ApplyBootGuardIfNeeded();

/// Right before a module is launched. Throws `FileError`.
void IncrementBootAttempt();

/// At the good boot: resets the count, forgets the bad digest and keeps the active patch as the
/// last good one. An error is logged and goes no further.
void MarkBootSucceeded();

}  // namespace Kyv::Core::PatchManager
