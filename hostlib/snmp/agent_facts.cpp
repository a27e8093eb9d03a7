/*
 * Keeps facts from one agent's responses in an ordered map keyed by OID, each fact stamped with
 * the generation in which it was last written. Every record call goes through touch, which counts
 * writes and may start a new generation first, so pruning can happen in the middle of a record. A
 * successor lookup follows the stored successor OID to that OID's own value fact, so an answer
 * needs both facts to still be present.
 */
#include "hostlib/snmp/agent_facts.h"

#include "hostapi/asn_types.h"

namespace {

bool isException(unsigned char type) {
    return type == SNMP_EXCEPTION_NOSUCHOBJECT || type == SNMP_EXCEPTION_NOSUCHINSTANCE ||
           type == SNMP_EXCEPTION_ENDOFMIBVIEW;
}

}  // namespace

AgentFacts::Fact& AgentFacts::touch(const Oid& oid) {
    // The count is raised before the write is stamped: the 1025th touch in a generation starts a
    // new one, which first erases facts older than the previous generation.
    if (++_recordedInGeneration > kFactsPerGeneration) startGeneration();
    Fact& fact = _facts[oid];
    fact.generation = _generation;
    return fact;
}

void AgentFacts::recordValue(const TransportBinding& binding) {
    if (isException(binding.type)) return;
    Fact& fact = touch(binding.name);
    fact.hasValue = true;
    fact.value = binding;
}

bool AgentFacts::recordSuccessor(const Oid& from, const TransportBinding& next) {
    // Oid's operator< compares the vectors lexicographically; an equal or earlier name returns
    // false with nothing touched.
    if (isException(next.type) || !(from < next.name)) return false;
    recordValue(next);
    Fact& fact = touch(from);
    fact.next = Next::Known;
    fact.successor = next.name;
    return true;
}

void AgentFacts::recordEnd(const Oid& from) {
    Fact& fact = touch(from);
    fact.next = Next::End;
    fact.successor.clear();
}

const TransportBinding* AgentFacts::value(const Oid& oid) const {
    auto found = _facts.find(oid);
    return found != _facts.end() && found->second.hasValue ? &found->second.value : nullptr;
}

bool AgentFacts::successor(const Oid& from, TransportBinding& answer) const {
    auto found = _facts.find(from);
    if (found == _facts.end()) return false;
    if (found->second.next == Next::End) {
        answer = TransportBinding{};
        answer.name = from;
        answer.type = SNMP_EXCEPTION_ENDOFMIBVIEW;
        return true;
    }
    if (found->second.next != Next::Known) return false;
    const TransportBinding* next = value(found->second.successor);
    // The successor's value fact is pruned on its own, so it can be gone while the successor link
    // remains; that counts as not known.
    if (next == nullptr) return false;
    answer = *next;
    return true;
}

void AgentFacts::startGeneration() {
    ++_generation;
    _recordedInGeneration = 0;
    for (auto fact = _facts.begin(); fact != _facts.end();) {
        // A fact survives when stamped in the current or the previous generation. For example, at
        // generation 5, facts of 4 and 5 stay, and 3 and older go.
        if (fact->second.generation + 1 < _generation) fact = _facts.erase(fact);
        else ++fact;
    }
}

void AgentFacts::clear() {
    _facts.clear();
    _recordedInGeneration = 0;
}
