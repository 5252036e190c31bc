// The document alone, without a canvas: what it tells its listener, in which order, and what the
// listener finds in it when told. No plug-in is loaded, so the document has no layer set.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "canvas/core/document/Document.h"
#include "canvas/core/document/UndoHistory.h"
#include "outside/shape/Shape.h"

namespace {

using canvas::CDocument;

// Writes down every notice with the list and the counts the document shows at that moment.
class RecordingListener : public canvas::IDocumentListener {
public:
    struct SNotice {
        std::string what;
        const CShapeList* list = nullptr;
        int total = -1;
        int selected = -1;
    };
    void OnDocumentCounting() override { Note("counting"); }
    void OnDocumentCounted() override { Note("counted"); }
    void OnDocumentListReplaced() override { Note("replaced"); }
    void OnDocumentStepped(bool redo) override { Note(redo ? "redone" : "undone"); }
    void OnDocumentRepaint(bool later) override { Note(later ? "repaint later" : "repaint"); }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const SNotice& n : notices) out.push_back(n.what);
        return out;
    }
    const SNotice* Find(const std::string& what) const {
        for (const SNotice& n : notices)
            if (n.what == what) return &n;
        return nullptr;
    }

    const CDocument* doc = nullptr;
    std::vector<SNotice> notices;

private:
    void Note(const char* what) {
        notices.push_back({what, doc->GetShapes(), doc->GetStats().total, doc->GetStats().selected});
    }
};

CShape* Square(float x, bool selected) {
    auto* s = new CShapeVector();
    s->SetShapeRect(RectF(x, 0, 10, 10));
    s->Select(selected ? TRUE : FALSE);
    return s;
}

// A clone of the document's list with one more shape, selected.
ShapeListPtr WithOneMore(const CDocument& doc) {
    ShapeListPtr clone = doc.GetShapes()->Clone();
    clone->Add(ShapePtr(Square(static_cast<float>(20 * clone->GetCount()), true)));
    return clone;
}

class Document : public ::testing::Test {
protected:
    Document() { listener.doc = &doc; }
    RecordingListener listener;
    CDocument doc{listener, nullptr};
};

using Names = std::vector<std::string>;
// A new list made the document's: counted, told, repainted.
const Names kReplaced = {"counting", "counted", "replaced", "repaint"};

// Each change of the document, from a document with two commits and one undo behind it (so both
// an undo and a redo are possible), and the notices it gives.
TEST(DocumentNotices, EveryChangeToldInItsOrder) {
    struct SCase {
        const char* name;
        void (*change)(CDocument&);
        Names expected;
    };
    const SCase cases[] = {
        {"commit", [](CDocument& d) { d.CommitShapeList(WithOneMore(d), FALSE); }, kReplaced},
        {"commit, repaint later",
         [](CDocument& d) { d.CommitShapeListRepaintLater(WithOneMore(d), FALSE); },
         {"counting", "counted", "replaced", "repaint later"}},
        {"null commit", [](CDocument& d) { d.CommitShapeList(nullptr, FALSE); }, {}},
        {"undo",
         [](CDocument& d) { EXPECT_EQ(d.Undo(), 1); },
         {"counting", "counted", "replaced", "undone", "repaint"}},
        {"redo",
         [](CDocument& d) { EXPECT_EQ(d.Redo(), 1); },
         {"counting", "counted", "replaced", "redone", "repaint"}},
        {"recount", [](CDocument& d) { d.UpdateCounts(); }, {"counting", "counted"}},
        {"add shape", [](CDocument& d) { d.AddShapeAndCommit(ShapePtr(Square(100, false))); }, kReplaced},
        {"add no shape", [](CDocument& d) { d.AddShapeAndCommit(nullptr); }, {}},
        {"clear history", [](CDocument& d) { d.ClearHistory(); }, {}},
        {"apply current entry", [](CDocument& d) { d.ApplyCurrentEntry(); }, kReplaced},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingListener heard;
        CDocument d(heard, nullptr);
        heard.doc = &d;
        d.CommitShapeList(WithOneMore(d), FALSE);
        d.CommitShapeList(WithOneMore(d), FALSE);
        ASSERT_EQ(d.Undo(), 1);
        heard.notices.clear();
        c.change(d);
        EXPECT_EQ(heard.Names(), c.expected);
    }
}

TEST_F(Document, AtTheEndsOfTheHistoryUndoAndRedoTellNothing) {
    EXPECT_EQ(doc.Undo(), 0);
    EXPECT_EQ(doc.Redo(), 0);
    doc.CommitShapeList(WithOneMore(doc), FALSE);
    listener.notices.clear();
    EXPECT_EQ(doc.Redo(), 0);
    doc.TruncateRedo();
    EXPECT_TRUE(listener.notices.empty());
}

// Whoever is told of a new list finds it in place, counted; the counts are taken before the
// view hears of them.
TEST_F(Document, TheListenerFindsTheNewListCounted) {
    const CShapeList* first = doc.GetShapes();
    doc.CommitShapeList(WithOneMore(doc), FALSE);
    const CShapeList* second = doc.GetShapes();
    ASSERT_NE(second, first);

    const RecordingListener::SNotice* counting = listener.Find("counting");
    const RecordingListener::SNotice* counted = listener.Find("counted");
    const RecordingListener::SNotice* replaced = listener.Find("replaced");
    ASSERT_TRUE(counting && counted && replaced);
    EXPECT_EQ(counting->list, second);
    EXPECT_EQ(counting->total, 0);  // the statistics are still those of the list before
    EXPECT_EQ(counted->total, 1);
    EXPECT_EQ(counted->selected, 1);
    EXPECT_EQ(replaced->list, second);
    EXPECT_EQ(replaced->total, 1);

    listener.notices.clear();
    ASSERT_EQ(doc.Undo(), 1);
    replaced = listener.Find("replaced");
    const RecordingListener::SNotice* undone = listener.Find("undone");
    ASSERT_TRUE(replaced && undone);
    EXPECT_EQ(replaced->list, first);
    EXPECT_EQ(replaced->total, 0);
    EXPECT_EQ(undone->list, first);
    EXPECT_EQ(doc.GetHistory()->Position(), 0);
    EXPECT_EQ(doc.GetHistory()->Length(), 2);
}

// Without a layer set every shape counts as on a shown layer: a selected one is collected, and
// nothing is taken out as hidden.
TEST_F(Document, WithoutLayersEveryShapeIsShown) {
    ShapeListPtr list = NewShapeList();
    list->Add(ShapePtr(Square(0, true)));
    list->Add(ShapePtr(Square(20, false)));
    doc.CommitShapeList(std::move(list), FALSE);
    EXPECT_EQ(doc.GetLayers(), nullptr);
    EXPECT_EQ(doc.GetStats().selected, 1);
    CShapeView selected = doc.CollectSelectedShapes();
    ASSERT_EQ(selected->GetCount(), 1);
    EXPECT_EQ(selected->At(0), doc.GetShapes()->At(0));
    ShapeListPtr copy = doc.GetShapes()->Clone();
    doc.RemoveHiddenLayerShapes(copy.get());
    EXPECT_EQ(copy->GetCount(), 2);
}

}  // namespace
