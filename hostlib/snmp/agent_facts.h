// AgentFacts: what one agent stated in its responses, kept so that the
// read-ahead layer can answer later requests without asking again.
//
// Only two kinds of statement are kept: "the value at OID X is V" and "the
// successor of OID Y is X" (or "Y has no successor": endOfMibView). Nothing
// is inferred: a hole between two successors is not a fact about the hole.
// A successor that does not lie after its predecessor is never recorded, so a
// GETNEXT answered from here always moves forward.
//
// Memory is bounded by generations: the read-ahead layer starts one per
// GETBULK response, and one starts by itself after kFactsPerGeneration facts;
// starting one drops everything older than the previous generation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "hostlib/snmp/snmp_transport.h"

class AgentFacts {
public:
    using Oid = std::vector<uint32_t>;

    static constexpr size_t kFactsPerGeneration = 1024;

    void recordValue(const TransportBinding& binding);
    // False (and nothing recorded) unless next.name lies after `from` and
    // next holds a value rather than an exception.
    bool recordSuccessor(const Oid& from, const TransportBinding& next);
    void recordEnd(const Oid& from);

    // The value at `oid`, null when not known.
    const TransportBinding* value(const Oid& oid) const;
    // The binding a GETNEXT of `from` gets: the successor with its value, or
    // `from` itself as endOfMibView. False when not known.
    bool successor(const Oid& from, TransportBinding& answer) const;

    void startGeneration();
    void clear();
    size_t size() const { return _facts.size(); }

private:
    enum class Next { Unknown, Known, End };
    struct Fact {
        bool hasValue = false;
        TransportBinding value;
        Next next = Next::Unknown;
        Oid successor;
        uint64_t generation = 0;
    };
    Fact& touch(const Oid& oid);

    std::map<Oid, Fact> _facts;
    uint64_t _generation = 0;
    size_t _recordedInGeneration = 0;
};
