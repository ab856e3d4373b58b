/*
 * Components that write down the pointer events they receive, so a test can compare the whole
 * sequence with a list of strings. Each handler passes a short event name to Record in the common
 * base, which forwards it to a PointerLog owned by the test. Several recorders can point at the
 * same log, and then its order is the order of delivery across objects.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace tessel::testing {

// One line per delivered event, "Object:event", shared by the recorders of a test.
struct PointerLog {
    std::vector<std::string> lines;
    // Filled in step with lines, so entry i of both belongs to the same event as long as neither
    // is cleared alone. Entries are copies of the event data.
    std::vector<PointerEventData> data;

    void Add(const Component& c, const char* what, const PointerEventData& e) {
        lines.push_back(c.name() + ":" + what);
        data.push_back(e);
    }
};

// Holds the link to the log, so that the recorders below only name their events.
class RecorderBase : public Behaviour {
public:
    // Not owned. It starts as null and has to be set after the component is added; until then
    // events are dropped silently.
    PointerLog* log = nullptr;

protected:
    void Record(const char* what, const PointerEventData& e) {
        if (log != nullptr) {
            log->Add(*this, what, e);
        }
    }
};

class PressRecorder : public RecorderBase,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData& e) override { Record("down", e); }
    void OnPointerUp(PointerEventData& e) override { Record("up", e); }
    void OnPointerClick(PointerEventData& e) override { Record("click", e); }
};

class ClickRecorder : public RecorderBase, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData& e) override { Record("click", e); }
};

// A subclass that overrides one of these handlers must call the version here as well, or the event
// goes missing from the log.
class DragRecorder : public RecorderBase,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    void OnInitializePotentialDrag(PointerEventData& e) override { Record("initializePotentialDrag", e); }
    void OnBeginDrag(PointerEventData& e) override { Record("beginDrag", e); }
    void OnDrag(PointerEventData& e) override { Record("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Record("endDrag", e); }
};

class DropRecorder : public RecorderBase, public IDropHandler {
public:
    void OnDrop(PointerEventData& e) override { Record("drop", e); }
};

class HoverRecorder : public RecorderBase, public IPointerEnterHandler, public IPointerExitHandler {
public:
    void OnPointerEnter(PointerEventData& e) override { Record("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Record("exit", e); }
};

}  // namespace tessel::testing
