/*
 * Keeps the children of content in step with rowsNumber and stacks them downwards, rowHeight
 * apart. AddRow and RemoveRow change the count and one child together, while Actualize takes a
 * count or height set from outside and brings the children to it. A row's place among the children
 * is the index used by GetRow and RemoveRow, but a tap reports the index given at creation. The
 * row methods need content to be set; Update only looks for it and builds no rows itself.
 */
#include "ui/ScrollTable.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "ui/ClickHandler.h"

namespace {

// The tolerance grows with the heights: for 10 it is 0.00001, so 10 and 10.1 differ. Two zero
// heights count as the same.
bool SameHeight(float a, float b) {
    return std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

void ScrollTable::Awake() {
    print("AWAKE");
    if (content) {
        Actualize();
    }
}

void ScrollTable::Update() {
    if (!content) {
        // Looked up again on each update until found. A rowsNumber set beforehand takes effect at
        // the next call of Actualize.
        auto found = children().find("Content");
        if (found != children().end()) {
            content = found->second;
        }
    }
}

tessel::RectTransform& ScrollTable::ContentRect() {
    tessel::RectTransform* rect = content->rectTransform();
    if (rect == nullptr) {
        throw std::logic_error("ScrollTable content '" + content->name() + "' is not a UI element");
    }
    return *rect;
}

VareObject& ScrollTable::CreateRow(int index) {
    tessel::Object& row = tessel::Object::CreateUI("Row" + std::to_string(index));
    VareObject& vare = row.AddComponent<VareObject>();
    auto& placement = static_cast<tessel::RectTransform&>(row.transform());
    // With anchors and pivot at the top centre, a y of 0 puts the row's top edge on content's top
    // edge, and negative values go down.
    placement.SetAnchorMin({0.5f, 1.0f});
    placement.SetAnchorMax({0.5f, 1.0f});
    placement.SetPivot({0.5f, 1.0f});
    // The width is the table's own at the time of creation, not that of content.
    placement.SetSizeDelta({rect().width, rowHeight});
    if (rowBackground) {
        row.AddComponent<tessel::Image>().sprite = rowBackground;
    }
    ClickHandler& click = row.AddComponent<ClickHandler>();
    // The listener holds a Ref and checks it, so it does not rely on the table still existing when
    // the tap comes. The index is captured by value: after row 0 of three is removed, a tap on the
    // last row still reports 2.
    tessel::Ref<ScrollTable> table(this);
    click.onClick.AddListener([table, index](tessel::PointerEventData&) {
        if (ScrollTable* t = table.get()) {
            t->OnRowTap.Invoke(index);
        }
    });
    return vare;
}

void ScrollTable::Append(VareObject& row) {
    row.transform().SetParent(&content->transform(), tessel::ParentPlacement::KeepLocal);
    // The row is already a child here, so its own position is the child count less one.
    PlaceRow(row.transform(), content->transform().childCount() - 1);
}

// By the anchored position: against the rows' top-centre anchors it means the same whatever the
// content's pivot, which a local position does not.
void ScrollTable::PlaceRow(tessel::Transform& row, int position) {
    if (auto* rect = dynamic_cast<tessel::RectTransform*>(&row)) {
        // With rowHeight 40 and topIndent 8, position 0 gives y = -8 and position 2 gives y = -88.
        rect->SetAnchoredPosition({0.0f, -static_cast<float>(position) * rowHeight - topIndent});
    }
}

tessel::Object& ScrollTable::AddRow() {
    // Raised first because ResizeContent works from rowsNumber, not from the children.
    ++rowsNumber;
    VareObject& row = CreateRow(content->transform().childCount());
    Append(row);
    ResizeContent();
    return row.gameObject();
}

tessel::Object& ScrollTable::AddRow(tessel::Object& rowContent) {
    tessel::Object& row = AddRow();
    rowContent.transform().SetParent(&row.transform(), tessel::ParentPlacement::KeepLocal);
    return row;
}

void ScrollTable::PlaceRows() {
    tessel::Transform& node = content->transform();
    // Bounded by both numbers, since rowsNumber is a public field and may run ahead of the
    // children until Actualize is called.
    for (int i = 0; i < rowsNumber && i < node.childCount(); ++i) {
        PlaceRow(node.GetChild(i), i);
    }
}

void ScrollTable::RemoveRow(int index) {
    if (index < 0 || index >= rowsNumber) {
        return;
    }
    --rowsNumber;
    tessel::Transform& node = content->transform();
    if (index < node.childCount()) {
        // Removed immediately, so that PlaceRows no longer meets it among the children; a row
        // still waiting for removal would keep its slot and leave a gap.
        tessel::DestroyImmediate(node.GetChild(index).gameObject());
    }
    PlaceRows();
    ResizeContent();
}

tessel::Object& ScrollTable::GetRow(int rowIndex) {
    return content->transform().GetChild(rowIndex).gameObject();
}

void ScrollTable::RemoveAllRows() {
    tessel::Transform& node = content->transform();
    // Gathered before anything is detached, because detaching changes the child indices.
    std::vector<tessel::Transform*> rows;
    for (int i = 0; i < node.childCount(); ++i) {
        rows.push_back(&node.GetChild(i));
    }
    for (tessel::Transform* row : rows) {
        tessel::Destroy(row->gameObject());
    }
    // Detached now so that rows added before the end of the frame count from zero.
    for (tessel::Transform* row : rows) {
        row->SetParent(nullptr);
    }
    rowsNumber = 0;
    ResizeContent();
}

void ScrollTable::Actualize() {
    rowsNumber = std::max(rowsNumber, 0);
    tessel::Transform& node = content->transform();
    const int existing = node.childCount();
    if (existing < rowsNumber) {
        print("ROWS NUM: " + std::to_string(rowsNumber) + "  " + std::to_string(existing));
        while (node.childCount() < rowsNumber) {
            Append(CreateRow(node.childCount()));
        }
        ResizeContent();
    } else if (existing > rowsNumber) {
        print("ROWS NUM: " + std::to_string(rowsNumber) + "  " + std::to_string(existing));
        while (node.childCount() > rowsNumber) {
            // Taking rows from the end leaves the positions of the others valid, so no PlaceRows
            // is needed.
            tessel::DestroyImmediate(node.GetChild(node.childCount() - 1).gameObject());
        }
        ResizeContent();
    }
    if (node.childCount() == 0) {
        return;
    }
    tessel::Object& first = node.GetChild(0).gameObject();
    // One row stands for all. New rows are appended after the older ones, so the first still has
    // the old height when rowHeight has changed.
    const tessel::Vector3 firstSize = GetSize(&first);
    if (SameHeight(firstSize.y, rowHeight)) {
        return;
    }
    print("ROW", rowsNumber, rowHeight, firstSize);
    for (int i = 0; i < rowsNumber && i < node.childCount(); ++i) {
        if (auto* row = dynamic_cast<tessel::RectTransform*>(&node.GetChild(i))) {
            row->SetSizeWithCurrentAnchors(tessel::Axis::Vertical, rowHeight);
        }
    }
    // Positions are multiples of rowHeight, so a new height moves the rows as well as resizing
    // them.
    PlaceRows();
    ResizeContent();
}

tessel::Vector2 ScrollTable::GetRowSize() {
    return {GetSize(&content->gameObject()).x, rowHeight};
}

void ScrollTable::ResizeContent() {
    // Three rows of 40 with indents 8 and 12 give 8 + 120 + 12 = 140.
    ContentRect().SetSizeWithCurrentAnchors(
        tessel::Axis::Vertical, topIndent + rowHeight * static_cast<float>(rowsNumber) + bottomIndent);
}
