#pragma once

namespace vantrel::platform
{

// Holds the implementation a test installed in place of a platform service's real one.
// Each service's instance() returns the installed replacement, or its real implementation.
template <class Service> struct Replacement {
    static inline Service* current = nullptr;
};

// Installs a replacement for the lifetime of this object (tests use it for their doubles).
template <class Service> class ScopedReplacement
{
public:
    explicit ScopedReplacement(Service* replacement) : m_previous(Replacement<Service>::current)
    {
        Replacement<Service>::current = replacement;
    }
    ~ScopedReplacement() { Replacement<Service>::current = m_previous; }
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;

private:
    Service* m_previous;
};

} // namespace vantrel::platform
