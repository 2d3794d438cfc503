#pragma once

// How many threads the program can run at once, for everything that sizes a pool or splits work
// over threads. std::thread::hardware_concurrency and QThread::idealThreadCount count the
// machine's processors; a process held to fewer (by taskset, or a container's cpuset) would then
// start more threads than it can run, and each loop would wait on threads that take turns.

namespace VAZevir {

// The number of processors this process may run on (its affinity mask on Linux), or the number
// of processors present where the system does not say; at least 1. Asked anew on every call, so
// a change of the mask while the program runs is followed.
int usableProcessorCount();

} // namespace VAZevir
