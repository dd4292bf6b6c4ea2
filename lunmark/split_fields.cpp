#include "split_fields.h"

#include <new>
#include <sstream>
#include <utility>

FieldList& SplitFields(FieldList& fields, const TextString& line) {
    fields.clear();
    std::istringstream stream(line);
    while (!stream.eof()) {
        TextString field;
        std::getline(stream, field, '|');
        // The delimited read takes an exhausted allocation as a failed read: the
        // stream turns bad with part of a field read and never reaches its end.
        // Files are renamed and deleted by these fields, so a partial list must
        // not reach the caller: the allocation failure is passed on.
        if (stream.bad()) throw std::bad_alloc();
        if (!field.empty()) fields.push_back(std::move(field));
    }
    return fields;
}
