#pragma once
// The process's use of memory.
#include <cstddef>

namespace Memory {

// Has blocks of `bytes` and more mapped on their own, so that they go back to the system as soon
// as they are freed. glibc would otherwise raise that threshold as large blocks are freed, and
// lists freed by helper threads would stay resident in those threads' arenas.
void MapBlocksFrom(size_t bytes);

// Gives the pages of freed heap memory back to the system. The allocator keeps what large steps
// free (in every thread's arena) for later use, so without this the resident size stays at its
// peak although the program holds far less.
void ReturnFreedToSystem();

// Asks for the pages of a large block not yet touched to be made huge (2 MB where the system
// has them), so that filling it takes a few hundred page faults instead of one per 4 KB. A hint:
// where it is not followed, nothing changes but the time.
void PreferHugePages(void* data, size_t bytes);

}  // namespace Memory
