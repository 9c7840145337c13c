// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into asm6801 by signals.sh: after the Nth file or directory the
// program makes (mkstemp, mkdtemp; N from ASM_SHIM_AT), the next memory that
// thread frees is followed at once by SIGTERM on a thread of the shim's own,
// while the maker still stands inside that call. That is the moment a list
// of paths that grows by reallocation has freed its old storage but not yet
// taken the new: a handler that walks such a list reads freed memory.
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

namespace {

std::atomic<int> made{0};
std::atomic<bool> armed{false};
std::atomic<bool> fired{false};
pthread_t maker;

int target()
{
    const char* at = std::getenv("ASM_SHIM_AT");
    return at == nullptr ? 0 : std::atoi(at);
}

void* terminate_from_here(void*)
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
    raise(SIGTERM);
    return nullptr;
}

void count_made()
{
    if (++made == target()) {
        maker = pthread_self();
        armed = true;
    }
}

void after_free()
{
    if (!armed || !pthread_equal(maker, pthread_self()) || fired.exchange(true))
        return;
    pthread_t t;
    if (pthread_create(&t, nullptr, terminate_from_here, nullptr) == 0)
        pthread_join(t, nullptr);
}

template <class F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int mkstemp(char* path)
{
    static auto real = next<int (*)(char*)>("mkstemp");
    const int fd = real(path);
    count_made();
    return fd;
}

extern "C" char* mkdtemp(char* path)
{
    static auto real = next<char* (*)(char*)>("mkdtemp");
    char* made_path = real(path);
    count_made();
    return made_path;
}

void operator delete(void* p) noexcept
{
    std::free(p);
    after_free();
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
    after_free();
}
