// Counts heap allocations made by one thread, for tests that a steady frame allocates nothing.
// The program that links AllocationCounter.cpp has every operator new replaced.
#pragma once

// Counting applies to the calling thread only.
void StartCountingAllocations();
void StopCountingAllocations();
long CountedAllocations();
