// The host's SNMP access library as the module sees it: one session class
// holding a numbered list of variable bindings, and three free helpers.
//
// Every read follows one order: init_vbnds(n); setOutputModeXml() when the
// values are to be written; add_oid for bindings 0..n-1; any format_hint;
// get_oids() or get_next_oids(); reads or writes of the values; free_vbnds().
#pragma once

#include <string>
#include <vector>

#include "asn_types.h"

class CollectFile;

// Format hints of a binding (format_hint). Hints belong to the binding list:
// init_vbnds and free_vbnds drop them, so they are registered after add_oid.
// The XML output mode, by contrast, stays set for the session.
enum fmthint_t {
    FMT_DEFAULT = 0,    // the library's own rendering
    FMT_HEX = 6,        // OCTET STRING / Opaque always as hex octets
    FMT_FORMATTER = 7,  // the text of a value formatter stands for the value
};

// A value formatter returns a malloc'd text (or null); the library frees it.
typedef char* (*valueFormatter_t)(SnmpVarBind* variable);

struct SnmpTransport;  // the wire behind a session (net-snmp or a test script)
class ReadAhead;       // answers requests from GETBULK responses read ahead

class SNMPInt {
public:
    SNMPInt();
    ~SNMPInt();
    SNMPInt(const SNMPInt&) = delete;
    SNMPInt& operator=(const SNMPInt&) = delete;

    // retries: number of retries; timeoutSeconds: per-try timeout.
    bool open(const char* agent, const char* community, int retries, long timeoutSeconds);
    bool close();
    bool connected() const;

    bool init_vbnds(int count);
    bool add_oid(int index, const char* oid);
    bool add_oid(const char* name, int index, const char* oid);
    bool format_hint(int index, fmthint_t hint, valueFormatter_t formatter);

    // True only when a response arrived with error-status 0 and no binding
    // holds an exception value. After a successful get_next_oids() every
    // binding names the returned OID; after a failure they keep their names.
    bool get_oids();
    bool get_next_oids();

    SnmpVarBind* get_var(int index);
    bool val_oid(int index, int& value);
    bool val_oid(int index, unsigned char* buffer, int length);
    bool str_val_oid(int index, std::string& text);

    void setOutputModeXml();
    // Writes bindings 0..n-1 as `name="value" ` (XML-escaped in XML mode);
    // a binding without a value is left out. separateLines is false for all
    // callers of the module and puts each attribute on a line of its own.
    bool write_oids_fmtd(CollectFile* file, bool separateLines);
    bool write_oids_fmtd_attributes(const char* name, CollectFile* file, bool separateLines);
    void free_vbnds();

private:
    struct Binding {
        std::string name;
        std::vector<uint32_t> oid;
        SnmpVarBind var{};  // var.name points into oid; var.value owned here
        bool added = false;     // add_oid gave it an OID
        bool hasValue = false;  // a response gave it a value (not an exception)
        fmthint_t hint = FMT_DEFAULT;
        valueFormatter_t formatter = nullptr;
        std::vector<unsigned char> octets;    // OCTET STRING / IpAddress / Opaque value, NUL added
        std::vector<uint32_t> objectValue;    // OBJECT IDENTIFIER value
    };
    bool request(bool next);
    bool writeBinding(Binding& binding, const char* name, CollectFile* file, bool separateLines);
    void clearValues();

    SnmpTransport* _transport = nullptr;
    ReadAhead* _readAhead = nullptr;  // owned; lives as long as _transport
    std::vector<Binding> _bindings;
    bool _bound = false;
    bool _xml = false;
    int _timeoutsInRow = 0;  // requests of this session that got no answer, in a row
    std::string _agent;      // as opened, for messages
    std::string _v3User;     // SNMPv3 sessions: the user, for messages ("" for v1/v2c)
    std::string _v3Context;
    int _v3Level = 0;        // SecurityLevel as an int
};

// Constant type name: INTEGER, OCTET STRING, ..., noSuchObject, else UNKNOWN.
const char* asnTypeToStr(const AsnAny* value);
// The value text (unescaped), allocated with malloc; the caller frees it.
char* asnValueToStr(const AsnAny* value);
// Dotted OID text without a leading dot, allocated with malloc.
char* formatObjectId(const uint32_t* ids, uint32_t count);
