// What a layer tells the state dump about itself: its integer and boolean
// fields, by name. The dump (and test fixtures) implement the sink.
#pragma once

namespace eng {

class FieldSink {
public:
    virtual ~FieldSink() = default;
    virtual void field(const char* name, int value) = 0;
    virtual void field(const char* name, bool value) = 0;
};

}  // namespace eng
