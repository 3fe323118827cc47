#pragma once

// Resident memory of this process, in bytes, from /proc/self/status.
long long residentBytes();
// Highest resident memory since the last resetPeak() (VmHWM).
long long peakResidentBytes();
// Starts a new peak; false where the kernel does not allow it.
bool resetPeak();
