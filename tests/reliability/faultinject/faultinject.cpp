// A preloaded library that makes one chosen system call fail, so that the
// tests can see what a save does when the disk or the kernel says no.
//
//   TAVROLIN_FAULT=write|write-short|pwrite|fdatasync|fsync|close|rename
//   TAVROLIN_FAULT_DIR=<folder>   only calls on files below this folder fail
//   TAVROLIN_FAULT_ERRNO=<n>      the error to report (default EIO, ENOSPC
//                                 for write)
//
// "write-short" lets the first write on such a file through half-way and
// fails the next one with ENOSPC, as a disk that fills up during the write.
// Every failure is counted in the file named by TAVROLIN_FAULT_LOG, one line
// per failed call, so that a test can tell that the fault really happened.
//
// The library is built without sanitizers; a sanitized program that preloads
// it runs with ASAN_OPTIONS=verify_asan_link_order=0 (our wrappers only pass
// calls on to the next definition, the sanitizer's own included).

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *fault()
{
    const char *f = std::getenv("TAVROLIN_FAULT");
    return f ? f : "";
}

bool faultIs(const char *name)
{
    return std::strcmp(fault(), name) == 0;
}

bool underFolder(const char *path)
{
    const char *dir = std::getenv("TAVROLIN_FAULT_DIR");
    if (!dir || !*dir || !path)
        return false;
    const size_t n = std::strlen(dir);
    return std::strncmp(path, dir, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

bool fdUnderFolder(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const int saved = errno;
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    errno = saved;
    if (n <= 0)
        return false;
    target[n] = '\0';
    return underFolder(target);
}

int faultErrno(int fallback)
{
    const char *e = std::getenv("TAVROLIN_FAULT_ERRNO");
    return e && *e ? std::atoi(e) : fallback;
}

void logFailure(const char *call)
{
    const char *log = std::getenv("TAVROLIN_FAULT_LOG");
    if (!log || !*log)
        return;
    const int saved = errno;
    if (FILE *f = std::fopen(log, "a")) {
        std::fprintf(f, "%s\n", call);
        std::fclose(f);
    }
    errno = saved;
}

template <typename F> F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int shortWrites = 0;

} // namespace

extern "C" {

ssize_t write(int fd, const void *buf, size_t count)
{
    static auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    if ((faultIs("write") || faultIs("write-short")) && count > 0 && fdUnderFolder(fd)) {
        if (faultIs("write-short") && shortWrites++ == 0 && count > 1)
            return real(fd, buf, count / 2);
        logFailure("write");
        errno = faultErrno(ENOSPC);
        return -1;
    }
    return real(fd, buf, count);
}

// A save that writes in place copies over the file with pwrite.
ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset)
{
    static auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    if (faultIs("pwrite") && count > 0 && fdUnderFolder(fd)) {
        logFailure("pwrite");
        errno = faultErrno(EIO);
        return -1;
    }
    return real(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void *buf, size_t count, off_t offset)
{
    return pwrite(fd, buf, count, offset);
}

int fdatasync(int fd)
{
    static auto real = next<int (*)(int)>("fdatasync");
    if (faultIs("fdatasync") && fdUnderFolder(fd)) {
        logFailure("fdatasync");
        errno = faultErrno(EIO);
        return -1;
    }
    return real(fd);
}

int fsync(int fd)
{
    static auto real = next<int (*)(int)>("fsync");
    if (faultIs("fsync") && fdUnderFolder(fd)) {
        logFailure("fsync");
        errno = faultErrno(EIO);
        return -1;
    }
    return real(fd);
}

int close(int fd)
{
    static auto real = next<int (*)(int)>("close");
    if (faultIs("close") && fdUnderFolder(fd)) {
        // As the kernel does: the descriptor is gone even when close fails.
        real(fd);
        logFailure("close");
        errno = faultErrno(EIO);
        return -1;
    }
    return real(fd);
}

int rename(const char *from, const char *to)
{
    static auto real = next<int (*)(const char *, const char *)>("rename");
    if (faultIs("rename") && (underFolder(from) || underFolder(to))) {
        logFailure("rename");
        errno = faultErrno(EIO);
        return -1;
    }
    return real(from, to);
}

} // extern "C"
