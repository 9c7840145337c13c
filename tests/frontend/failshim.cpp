// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into asm6801 to make it run out of what a system can refuse:
// ASM_FAIL_NEW_AT=N fails the Nth allocation by operator new counted from
// the program's first fcntl (its first act in main, which looks for closed
// standard streams), so that every N names a point of the run; ASM_FAIL_THREADS=1 refuses every new thread. When a
// refusal happened, the file named by ASM_FAIL_MARK is created.
// ASM_REMOVE_OPENED=PATH removes PATH as soon as it has been opened with
// fopen: a source that is gone before a second pass could read it again.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace {

bool counting = false;
long allocations = 0;

void mark()
{
    if (const char* path = std::getenv("ASM_FAIL_MARK")) {
        const int fd = ::open(path, O_WRONLY | O_CREAT, 0600);
        if (fd >= 0)
            ::close(fd);
    }
}

void* allocate(std::size_t size)
{
    static const long fail_at = [] {
        const char* n = std::getenv("ASM_FAIL_NEW_AT");
        return n != nullptr ? std::atol(n) : 0L;
    }();
    if (counting && ++allocations == fail_at) {
        mark();
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// Every fcntl command asm6801 uses takes an int or no third argument.
extern "C" int fcntl(int fd, int command, ...)
{
    using Fn = int (*)(int, int, ...);
    static const auto next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fcntl"));
    va_list rest;
    va_start(rest, command);
    const long argument = va_arg(rest, long);
    va_end(rest);
    counting = true;
    return next(fd, command, argument);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg)
{
    using Fn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_create"));
    const char* refuse = std::getenv("ASM_FAIL_THREADS");
    if (refuse != nullptr && *refuse == '1') {
        mark();
        return EAGAIN;
    }
    return next(thread, attr, start, arg);
}

namespace {

// ASM_CHANGE_ON_OPEN=B ASM_CHANGE=A: B's opening appends a line to A, as
// an editor saving A in the middle of a run would.
void change_on_open(const char* path)
{
    const char* trigger = std::getenv("ASM_CHANGE_ON_OPEN");
    const char* target = std::getenv("ASM_CHANGE");
    if (trigger == nullptr || target == nullptr || std::strcmp(path, trigger) != 0)
        return;
    const int fd = ::open(target, O_WRONLY | O_APPEND);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, " nop\n", 5);
        ::close(fd);
    }
}

std::FILE* open_then_remove(const char* symbol, const char* path, const char* mode)
{
    using Fn = std::FILE* (*)(const char*, const char*);
    const auto next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, symbol));
    std::FILE* f = next(path, mode);
    const char* doomed = std::getenv("ASM_REMOVE_OPENED");
    if (f != nullptr && doomed != nullptr && std::strcmp(path, doomed) == 0)
        ::unlink(path);
    if (f != nullptr)
        change_on_open(path);
    return f;
}

}  // namespace

extern "C" std::FILE* fopen(const char* path, const char* mode) { return open_then_remove("fopen", path, mode); }
extern "C" std::FILE* fopen64(const char* path, const char* mode) { return open_then_remove("fopen64", path, mode); }
