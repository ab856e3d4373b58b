#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Sprite.h"
#include "frame/VareObject.h"

// A vertical list of equally high rows in the content area of a scrolling view. Rows are the
// children of content, in order, each named "Row" and the index it was created with; content is
// kept exactly topIndent + rowHeight × rowsNumber + bottomIndent high.
class ScrollTable : public VareObject {
public:
    tessel::Ref<VareObject> content;  // the descendant "Content" when not set
    std::int32_t rowsNumber = 0;
    float rowHeight = 10.0f;
    float topIndent = 0.0f;
    float bottomIndent = 0.0f;
    std::shared_ptr<tessel::Sprite> rowBackground;  // may be empty
    // Raised with a row's creation index when the row is tapped.
    tessel::Event<std::int32_t> OnRowTap;

    // Adds one row at the end and returns its object.
    tessel::Object& AddRow();
    // Adds one row and moves rowContent into it, keeping its local placement.
    tessel::Object& AddRow(tessel::Object& rowContent);
    // Removes the row at index and closes the gap; nothing for an index outside the rows.
    void RemoveRow(int index);
    // The row at rowIndex; std::out_of_range outside 0 to the number of rows − 1.
    tessel::Object& GetRow(int rowIndex);
    void RemoveAllRows();
    // Creates or removes rows until there are rowsNumber (a negative count is taken as 0), and
    // resizes them all when rowHeight changed.
    void Actualize();
    // The width of content and rowHeight.
    tessel::Vector2 GetRowSize();
    // Builds one row, not yet placed under content.
    VareObject& CreateRow(int index);
    // Sets content's height to topIndent + rowHeight × rowsNumber + bottomIndent; its width stays.
    void ResizeContent();

    void Awake() override;
    void Update() override;

private:
    tessel::RectTransform& ContentRect();
    // Puts a new row last under content, below the rows already there.
    void Append(VareObject& row);
    void PlaceRow(tessel::Transform& row, int position);
    void PlaceRows();
};
