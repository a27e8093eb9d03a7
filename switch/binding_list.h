// Scoped pairing of SNMPInt::init_vbnds with free_vbnds: a binding list that
// was prepared is released exactly once, at release() or at scope end.
#pragma once

#include <cstdlib>
#include <memory>

#include "hostapi/snmp_access.h"

class BindingList {
public:
    BindingList(SNMPInt* session, int count)
        : _session(session), _ready(session != nullptr && session->init_vbnds(count)) {}
    ~BindingList() { release(); }
    BindingList(const BindingList&) = delete;
    BindingList& operator=(const BindingList&) = delete;

    explicit operator bool() const { return _ready; }
    void release() {
        if (_ready) {
            _session->free_vbnds();
            _ready = false;
        }
    }

private:
    SNMPInt* _session;
    bool _ready;
};

// A text handed out by the SNMP access library (formatObjectId,
// asnValueToStr), released with free.
using LibraryText = std::unique_ptr<char, decltype(&std::free)>;
inline LibraryText libraryText(char* text) { return LibraryText(text, &std::free); }
