#ifndef FILESIZELIMIT_H
#define FILESIZELIMIT_H

// A file-size limit (RLIMIT_FSIZE) for the scope of a test: writes beyond it are cut short or
// fail with EFBIG, as on a full disk. Its signal (SIGXFSZ) is ignored while the limit holds, so
// that the process sees the failed write instead of being ended by it. The limit is per process:
// a suite that sets one runs in a process of its own (one CTest test per suite), and the
// previous limit and handler come back when the object goes, whatever the test did.

#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
            return;
        struct rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_previousHandler = signal(SIGXFSZ, SIG_IGN);
        m_active = m_previousHandler != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limited) == 0;
        if (!m_active && m_previousHandler != SIG_ERR)
            signal(SIGXFSZ, m_previousHandler);
    }
    ~FileSizeLimit()
    {
        if (!m_active)
            return;
        setrlimit(RLIMIT_FSIZE, &m_previous);
        signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // False when the limit could not be set (setrlimit refused it, for one above the hard
    // limit); nothing was changed then.
    bool isActive() const { return m_active; }

private:
    struct rlimit m_previous = {};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

#endif // FILESIZELIMIT_H
