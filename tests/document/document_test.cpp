// Building, walking and resetting the document; the Art suite's view of the
// tree; matching art and tags through their suites.
#include "host/document/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/suites/md_memory.h"
#include "host/suites/tables.h"

namespace {

class DocumentTest : public ::testing::Test {
 protected:
  // Clears the document, the live memory handles and the instruments' armed faults and call
  // counts.
  void SetUp() override {
    host::ResetDocument();
    host::ResetMemoryHandles();
    host::ResetInstruments();
  }
  // TearDown repeats the same three resets, so no handle or armed fault reaches the next test.
  void TearDown() override { SetUp(); }
};

tl::SegmentRecord At(float x, float y) { return {{x, y}, {x, y}, {x, y}, 0}; }

TEST_F(DocumentTest, TreeIsWalkedDepthFirstInChildOrder) {
  tl::ArtHandle root = host::DocumentRoot();
  tl::ArtHandle group = host::AddGroup(root);
  tl::ArtHandle a = host::AddPath(group, std::vector{At(0, 0)});
  tl::ArtHandle compound = host::AddCompoundPath(group);
  tl::ArtHandle b = host::AddPath(compound);
  tl::ArtHandle other = host::AddArt(group, 42);
  tl::ArtHandle top = host::AddArt(root, -7);

  std::vector<std::pair<tl::ArtHandle, int>> walked;
  // WalkArt visits each art before its children, children in the order added, with depth 0 at the
  // start art.
  host::WalkArt(root, [&](tl::ArtHandle art, int depth) { walked.emplace_back(art, depth); });
  EXPECT_EQ(walked, (std::vector<std::pair<tl::ArtHandle, int>>{
                        {root, 0}, {group, 1}, {a, 2}, {compound, 2}, {b, 3}, {other, 2}, {top, 1}}));
  // The same walk without the root, because the root is not counted as the document's art.
  EXPECT_EQ(host::ArtInDocumentOrder(), (std::vector<tl::ArtHandle>{group, a, compound, b, other, top}));

  // A walk from inside the tree stays inside it.
  walked.clear();
  host::WalkArt(compound, [&](tl::ArtHandle art, int depth) { walked.emplace_back(art, depth); });
  EXPECT_EQ(walked, (std::vector<std::pair<tl::ArtHandle, int>>{{compound, 0}, {b, 1}}));

  EXPECT_EQ(host::ArtType(other), 42);
  EXPECT_EQ(host::ArtType(top), -7);
  EXPECT_EQ(host::Parent(b), compound);
  // The root has no parent.
  EXPECT_EQ(host::Parent(root), nullptr);
}

TEST_F(DocumentTest, ArtSuiteAnswersTypeChildrenAndSiblings) {
  const tl::ArtSuite& art = host::kArtTable;
  tl::ArtHandle group = host::AddGroup(host::DocumentRoot());
  tl::ArtHandle first = host::AddPath(group);
  tl::ArtHandle second = host::AddArt(group, 9);

  std::int16_t type = 0;
  // found is preset to a non-null handle, so a nullptr answer proves the call wrote it.
  tl::ArtHandle found = first;
  ASSERT_EQ(art.GetArtType(second, &type), tl::kNoError);
  EXPECT_EQ(type, 9);
  ASSERT_EQ(art.GetFirstChild(group, &found), tl::kNoError);
  EXPECT_EQ(found, first);
  ASSERT_EQ(art.GetNextSibling(first, &found), tl::kNoError);
  EXPECT_EQ(found, second);
  ASSERT_EQ(art.GetNextSibling(second, &found), tl::kNoError);
  EXPECT_EQ(found, nullptr);
  // found is preset again, so the path's nullptr first child is known to be written.
  found = group;
  ASSERT_EQ(art.GetFirstChild(first, &found), tl::kNoError);
  EXPECT_EQ(found, nullptr) << "a path has no children";

  // Handles the document never gave out, and missing out-arguments.
  int stranger = 0;
  // An address the document never issued. The suite answers kUnknownObject instead of reading
  // through it.
  tl::ArtHandle bogus = reinterpret_cast<tl::ArtHandle>(&stranger);
  tl::RealRect bounds;
  EXPECT_EQ(art.GetArtType(bogus, &type), host::kUnknownObject);
  EXPECT_EQ(art.GetArtType(nullptr, &type), host::kUnknownObject);
  EXPECT_EQ(art.GetFirstChild(bogus, &found), host::kUnknownObject);
  EXPECT_EQ(art.GetNextSibling(bogus, &found), host::kUnknownObject);
  EXPECT_EQ(art.GetBounds(bogus, &bounds), host::kUnknownObject);
  // A valid handle with a null out-argument is reported as kBadParameter, not kUnknownObject.
  EXPECT_EQ(art.GetArtType(first, nullptr), host::kBadParameter);
  EXPECT_EQ(art.GetBounds(first, nullptr), host::kBadParameter);
}

// Records are made many at a time, so an address near a real one may hold
// storage that is no object: the middle of a record, or a record not yet
// handed out.
TEST_F(DocumentTest, OnlyTheStartOfAMadeRecordIsAHandle) {
  std::vector<tl::ArtHandle> made;
  // 3000 groups fill many records side by side, so neighbouring addresses are real storage.
  for (int i = 0; i < 3000; ++i) made.push_back(host::AddGroup(host::DocumentRoot()));
  for (tl::ArtHandle art : made) ASSERT_TRUE(host::IsArt(art));
  // One pointer width into the eleventh record: inside storage the document owns, but not the
  // start of a record.
  auto* inside = reinterpret_cast<tl::ArtHandle>(reinterpret_cast<char*>(made[10]) + sizeof(void*));
  EXPECT_FALSE(host::IsArt(inside));
  EXPECT_FALSE(host::IsArt(made.back() + 1)) << "the record after the last one made";
  std::int16_t type = 0;
  EXPECT_EQ(host::kArtTable.GetArtType(inside, &type), host::kUnknownObject);
}

TEST_F(DocumentTest, ResetInvalidatesEveryHandle) {
  tl::ArtHandle path = host::AddPath(host::DocumentRoot(), std::vector{At(1, 2), At(3, 4)});
  host::ResetDocument();
  EXPECT_FALSE(host::IsArt(path));
  std::int16_t count = 0;
  // The Path suite also refuses the stale handle, not just IsArt.
  EXPECT_EQ(host::kPathTable.GetSegmentCount(path, &count), host::kUnknownObject);
  EXPECT_TRUE(host::ArtInDocumentOrder().empty());
}

TEST_F(DocumentTest, BuildingRejectsWhatCannotBe) {
  tl::ArtHandle path = host::AddPath(host::DocumentRoot());
  tl::ArtHandle group = host::AddGroup(host::DocumentRoot());
  int stranger = 0;
  // Parents that cannot hold children are rejected: a path, art of type 4, an address never
  // issued, and null. A group has no segments to set or read.
  EXPECT_THROW(host::AddPath(path), std::invalid_argument) << "a path holds no children";
  EXPECT_THROW(host::AddGroup(host::AddArt(group, 4)), std::invalid_argument);
  EXPECT_THROW(host::AddGroup(reinterpret_cast<tl::ArtHandle>(&stranger)), std::invalid_argument);
  EXPECT_THROW(host::AddGroup(nullptr), std::invalid_argument);
  EXPECT_THROW(host::SetPathSegments(group, std::vector{At(0, 0)}), std::invalid_argument);
  EXPECT_THROW(host::PathSegments(group), std::invalid_argument);
}

// Paths' segments lie side by side in lists the document holds; a record
// never moves while the document holds it, however many paths come after
// it or however a path's segments are replaced.
TEST_F(DocumentTest, SegmentRecordsStayWhereTheyAre) {
  std::vector<tl::ArtHandle> paths;
  std::vector<const tl::SegmentRecord*> first_records;
  // Most paths get 1 to 3 segments from i % 3. The paths at i = 7, 2507, 5007 and 7507 get 5000
  // each.
  for (int i = 0; i < 10000; ++i) {
    const float x = static_cast<float>(i);
    // Now and then a path longer than a list's usual room.
    std::vector<tl::SegmentRecord> segments(i % 2500 == 7 ? 5000 : 1 + i % 3, At(x, 0));
    paths.push_back(host::AddPath(host::DocumentRoot(), segments));
    // Each path's first record address is kept so the end of the test can check that none moved.
    first_records.push_back(host::PathSegments(paths.back()).data());
  }
  struct Case {
    const char* name;
    std::vector<tl::SegmentRecord> segments;
    bool moves;  // to records of its own
  };
  // 8 % 3 = 2 gives 3 segments, and 8 % 2500 is not 7.
  const tl::ArtHandle path = paths[8];  // 3 segments
  // The same number of segments or fewer are written over the path's existing records. More than
  // it holds moves the path to new records. None leaves it empty.
  const Case cases[] = {
      {"as many", {At(-1, 1), At(-2, 2), At(-3, 3)}, false},
      {"fewer", {At(-4, 4)}, false},
      {"more", {At(-5, 5), At(-6, 6), At(-7, 7), At(-8, 8)}, true},
      {"none", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tl::SegmentRecord* before = host::PathSegments(path).data();
    host::SetPathSegments(path, c.segments);
    const std::span<const tl::SegmentRecord> now = host::PathSegments(path);
    ASSERT_EQ(now.size(), c.segments.size());
    for (std::size_t k = 0; k < now.size(); ++k) EXPECT_EQ(now[k].anchor.x, c.segments[k].anchor.x);
    // An empty path's data pointer is not compared.
    if (!c.segments.empty()) {
      EXPECT_EQ(now.data() != before, c.moves);
    }
  }
  // A path's own records, shifted within it.
  host::SetPathSegments(paths[2], std::vector{At(1, 0), At(2, 0), At(3, 0)});
  // The new content is a view into the path's own records, starting at its second. The result 2, 3
  // shows each record is read before it is overwritten.
  host::SetPathSegments(paths[2], host::PathSegments(paths[2]).subspan(1));
  ASSERT_EQ(host::PathSegments(paths[2]).size(), 2u);
  EXPECT_EQ(host::PathSegments(paths[2])[0].anchor.x, 2);
  EXPECT_EQ(host::PathSegments(paths[2])[1].anchor.x, 3);
  // Apart from the two paths rewritten here, every path still starts at its first address and
  // still holds its own x. Neither the 10000 additions nor the growth of paths[8] moved them.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i == 2 || i == 8) continue;
    ASSERT_EQ(host::PathSegments(paths[i]).data(), first_records[i]) << i;
    EXPECT_EQ(first_records[i]->anchor.x, static_cast<float>(i)) << i;
  }
}

// A drawing too big to hold twice lends its records: its paths' segments
// are its own records, which the filter changes in place, and the drawing
// takes them back with the document emptied.
TEST_F(DocumentTest, LentRecordsComeBackWithWhatWasDoneToThem) {
  std::vector<tl::SegmentRecord> lent{At(0, 0), At(1, 0.5f), At(2, 0), At(9, 9)};
  const tl::SegmentRecord* const records = lent.data();
  // The vector is moved in, so its buffer stays where it was, and the check on data() confirms
  // nothing was copied.
  const std::span<tl::SegmentRecord> held = host::AdoptSegments(std::move(lent));
  ASSERT_EQ(held.data(), records) << "adopted where they lie";
  // a covers the first three lent records and is closed, b covers the fourth, and c gets a copy in
  // the document's own records.
  const tl::ArtHandle a = host::AddPathOver(host::DocumentRoot(), held.first(3), true);
  const tl::ArtHandle b = host::AddPathOver(host::DocumentRoot(), held.subspan(3), false);
  const tl::ArtHandle c = host::AddPath(host::DocumentRoot(), std::vector{At(5, 5)});
  EXPECT_TRUE(host::IsClosed(a));
  tl::SegmentRecord moved = At(1, 0);
  // Replaces one record at index 1 of a, which writes straight into the lent buffer.
  ASSERT_EQ(host::kPathTable.SetSegments(a, 1, 1, &moved), tl::kNoError);
  EXPECT_EQ(host::PathSegments(a)[1].anchor.y, 0);
  // PathRecords gives a writable view, and b's view lies three records into the lent buffer.
  EXPECT_EQ(host::PathRecords(b).data(), records + 3);
  const std::span<tl::SegmentRecord> copied = host::PathRecords(c);

  // Empties the document and hands back its lists, the lent one first and then the document's own.
  std::vector<std::vector<tl::SegmentRecord>> back = host::TakeSegments();
  EXPECT_FALSE(host::IsArt(a)) << "the document is emptied";
  EXPECT_TRUE(host::ArtInDocumentOrder().empty());
  ASSERT_EQ(back.size(), 2u) << "the lent list and the document's own";
  EXPECT_EQ(back[0].data(), records);
  EXPECT_EQ(records[1].anchor.y, 0) << "what the filter did is in the records";
  // The document's own list is now held in back, so copied still points into live storage.
  EXPECT_EQ(copied[0].anchor.x, 5) << "a view of the document's own records stays valid";

  std::vector<tl::SegmentRecord> stranger{At(0, 0)};
  // Only records the document holds can back a path, and the rejected call adds no art.
  EXPECT_THROW(host::AddPathOver(host::DocumentRoot(), stranger, false), std::invalid_argument)
      << "records the document does not hold";
  EXPECT_TRUE(host::ArtInDocumentOrder().empty());
}

TEST_F(DocumentTest, SelectingATreeSelectsEverythingInside) {
  tl::ArtHandle group = host::AddGroup(host::DocumentRoot());
  tl::ArtHandle inner = host::AddCompoundPath(group);
  tl::ArtHandle path = host::AddPath(inner);
  tl::ArtHandle outside = host::AddPath(host::DocumentRoot());
  // Selects the group and every art below it, but not its siblings. SetSelected then changes a
  // single art.
  host::SelectTree(group);
  EXPECT_TRUE(host::IsSelected(group));
  EXPECT_TRUE(host::IsSelected(inner));
  EXPECT_TRUE(host::IsSelected(path));
  EXPECT_FALSE(host::IsSelected(outside));
  host::SetSelected(path, false);
  EXPECT_FALSE(host::IsSelected(path));
}

TEST_F(DocumentTest, DeeplyNestedDocumentsAreWalkedWithoutRecursion) {
  tl::ArtHandle parent = host::DocumentRoot();
  constexpr int kDepth = 200000;
  // 200000 nested groups: a walk or a bounds query that recursed once per level would risk
  // overflowing the stack.
  for (int i = 0; i < kDepth; ++i) parent = host::AddGroup(parent);
  host::AddPath(parent, std::vector{At(5, 6)});
  // kDepth groups plus the one path, with the root left out.
  EXPECT_EQ(host::ArtInDocumentOrder().size(), static_cast<std::size_t>(kDepth + 1));
  tl::RealRect bounds{};
  // The outermost group's bounds reach the lone anchor (5,6) through every level.
  ASSERT_EQ(host::kArtTable.GetBounds(host::FirstChild(host::DocumentRoot()), &bounds), tl::kNoError);
  EXPECT_EQ(bounds.x1, 5.0f);
  EXPECT_EQ(bounds.y2, 6.0f);
}

// ---- Matching art ---------------------------------------------------------------

struct Matched {
  // The suite's code. art and handle are only filled when it is kNoError.
  tl::ResultCode result;
  std::vector<tl::ArtHandle> art;
  // As returned by GetMatchingArt: a handle to the array of matches, which the caller disposes of
  // through the memory suite.
  tl::ArtHandle** handle;
};

// Calls GetMatchingArt with the specs and, on success, copies count handles out of *m.handle. It
// never disposes of the handle, so each caller must do so.
Matched Match(std::vector<tl::MatchSpec> specs) {
  Matched m{};
  std::int32_t count = -1;
  m.result = host::kMatchingArtTable.GetMatchingArt(specs.data(), static_cast<std::int16_t>(specs.size()),
                                                    &m.handle, &count);
  if (m.result == tl::kNoError) m.art.assign(*m.handle, *m.handle + count);
  return m;
}

TEST_F(DocumentTest, MatchingArtFindsSelectedArtOfTheTypesAskedInDocumentOrder) {
  tl::ArtHandle root = host::DocumentRoot();
  tl::ArtHandle p1 = host::AddPath(root);
  tl::ArtHandle group = host::AddGroup(root);
  tl::ArtHandle p2 = host::AddPath(group);
  tl::ArtHandle unselected = host::AddPath(group);
  tl::ArtHandle compound = host::AddCompoundPath(group);
  tl::ArtHandle p3 = host::AddPath(compound);
  tl::ArtHandle pathLike = host::AddArt(compound, tl::kPathLikeArt);
  tl::ArtHandle text = host::AddArt(root, 4);
  tl::ArtHandle p4 = host::AddPath(root);
  for (tl::ArtHandle art : {p1, group, p2, compound, p3, pathLike, text, p4}) host::SetSelected(art, true);
  // Replaces p4's attributes, leaving it selected with an extra bit set, and it is still matched.
  host::SetAttributes(p4, tl::kArtSelected | 0x100);  // other attribute bits do not matter to the mask

  // The last two fields act as a mask and the value the masked attributes must have. kArtSelected
  // with kArtSelected picks selected art, kArtSelected with 0 picks unselected art, and a zero
  // mask picks every art of the type.
  const tl::MatchSpec paths{tl::kPathArt, 0, tl::kArtSelected, tl::kArtSelected};
  const tl::MatchSpec pathLikeArt{tl::kPathLikeArt, 0, tl::kArtSelected, tl::kArtSelected};
  Matched m = Match({paths, pathLikeArt});
  ASSERT_EQ(m.result, tl::kNoError);
  // Both specs are met in one pass in document order, not grouped by spec: p3 and pathLike, inside
  // compound, come before p4. group, compound and text are not of the types asked.
  EXPECT_EQ(m.art, (std::vector<tl::ArtHandle>{p1, p2, p3, pathLike, p4}));
  // The handle returned by the first Match is disposed of. The later ones in this test are not.
  EXPECT_EQ(host::kMdMemoryTable.DisposeHandle(reinterpret_cast<tl::MemoryHandle>(m.handle)), tl::kNoError);

  m = Match({{tl::kPathArt, 0, tl::kArtSelected, 0}});
  EXPECT_EQ(m.art, (std::vector<tl::ArtHandle>{unselected}));
  m = Match({{tl::kGroupArt, 0, 0, 0}});
  EXPECT_EQ(m.art, (std::vector<tl::ArtHandle>{group})) << "the root is not part of the document's art";
}

// Documents built in document order are read in the order made; those built
// otherwise must be walked. Each case's answers are checked against a walk
// of the tree.
TEST_F(DocumentTest, ArtComesInDocumentOrderWhateverOrderItWasAddedIn) {
  using host::AddGroup;
  using host::AddPath;
  struct Case {
    const char* name;
    std::function<void(tl::ArtHandle root)> build;
  };
  const Case cases[] = {
      {"in document order, nested", [](tl::ArtHandle root) {
         tl::ArtHandle g1 = AddGroup(root);
         tl::ArtHandle g2 = AddGroup(g1);
         AddPath(g2);
         // g1's path is added after a path inside g2, so creation order and document order still
         // agree.
         AddPath(g1);  // back out of g2: g1 is still on the last branch
         AddPath(root);
       }},
      {"a path added to a group after art that follows it", [](tl::ArtHandle root) {
         // The second path in g1 comes after the root-level path in creation order, but before it
         // in document order.
         tl::ArtHandle g1 = AddGroup(root);
         AddPath(g1);
         AddPath(root);
         AddPath(g1);
       }},
      {"a path added deep inside an earlier group", [](tl::ArtHandle root) {
         // The second path in g2 is made after g1's second group but belongs before it.
         tl::ArtHandle g1 = AddGroup(root);
         tl::ArtHandle g2 = AddGroup(g1);
         AddPath(g2);
         AddGroup(g1);
         AddPath(g2);
       }},
      {"in order again after a reset", [](tl::ArtHandle root) {
         tl::ArtHandle g1 = AddGroup(root);
         AddPath(root);
         AddPath(g1);
         // Reset part-way through: root is replaced by the new document's root, and the order
         // starts again from nothing.
         host::ResetDocument();
         root = host::DocumentRoot();
         tl::ArtHandle g = AddGroup(root);
         AddPath(g);
         AddPath(root);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ResetDocument();
    c.build(host::DocumentRoot());
    std::vector<tl::ArtHandle> walked, paths;
    host::WalkArt(host::DocumentRoot(), [&](tl::ArtHandle art, int depth) {
      // Depth 0 is the root, which neither ArtInDocumentOrder nor matching returns.
      if (depth == 0) return;
      walked.push_back(art);
      if (host::ArtType(art) == tl::kPathArt) paths.push_back(art);
    });
    EXPECT_EQ(host::ArtInDocumentOrder(), walked);
    Matched m = Match({{tl::kPathArt, 0, 0, 0}});
    ASSERT_EQ(m.result, tl::kNoError);
    EXPECT_EQ(m.art, paths);
    // Each case's handle is disposed of, so none is left when the next case resets.
    host::kMdMemoryTable.DisposeHandle(reinterpret_cast<tl::MemoryHandle>(m.handle));
  }
}

TEST_F(DocumentTest, NoMatchStillHandsOverAHandleToDisposeOf) {
  host::AddPath(host::DocumentRoot());
  const Matched m = Match({{tl::kPathArt, 0, tl::kArtSelected, tl::kArtSelected}});
  ASSERT_EQ(m.result, tl::kNoError);
  EXPECT_TRUE(m.art.empty());
  // Even with no match a handle comes back. It is the only live one, and disposing of it leaves
  // none.
  ASSERT_NE(m.handle, nullptr);
  EXPECT_EQ(host::LiveHandles().size(), 1u);
  EXPECT_EQ(host::kMdMemoryTable.DisposeHandle(reinterpret_cast<tl::MemoryHandle>(m.handle)), tl::kNoError);
  EXPECT_TRUE(host::LiveHandles().empty());
}

TEST_F(DocumentTest, MatchingArtRejectsMissingArguments) {
  const tl::MatchSpec wanted{tl::kPathArt, 0, 1, 1};
  tl::ArtHandle** handle = nullptr;
  std::int32_t count = 0;
  const tl::MatchingArtSuite& suite = host::kMatchingArtTable;
  // A null handle or count out-argument, null specs or a negative spec count is kBadParameter, and
  // no failing call leaves a live handle.
  EXPECT_EQ(suite.GetMatchingArt(&wanted, 1, nullptr, &count), host::kBadParameter);
  EXPECT_EQ(suite.GetMatchingArt(&wanted, 1, &handle, nullptr), host::kBadParameter);
  EXPECT_EQ(suite.GetMatchingArt(nullptr, 1, &handle, &count), host::kBadParameter);
  EXPECT_EQ(suite.GetMatchingArt(&wanted, -1, &handle, &count), host::kBadParameter);
  EXPECT_TRUE(host::LiveHandles().empty());
}

// ---- Tags -------------------------------------------------------------------------

TEST_F(DocumentTest, SettingATagAgainReplacesItsTypeAndValue) {
  tl::ArtHandle path = host::AddPath(host::DocumentRoot());
  // Alike tags are kept once for the document: replacing one object's tag
  // leaves another's as it was set.
  tl::ArtHandle other = host::AddPath(host::DocumentRoot());
  const tl::TagSuite& tags = host::kTagTable;
  // Both paths get an identical tag. Per the comment above, it is kept once for the document, and
  // replacing path's copy below must leave other's unchanged.
  ASSERT_EQ(tags.SetTag(other, "axis", "string", "0.0000"), tl::kNoError);
  ASSERT_EQ(tags.SetTag(path, "axis", "string", "0.0000"), tl::kNoError);
  ASSERT_EQ(tags.SetTag(path, "note", "string", "kept"), tl::kNoError);
  // A second set of axis replaces its type and value and keeps its place, ahead of note.
  ASSERT_EQ(tags.SetTag(path, "axis", "real", "0.5236"), tl::kNoError);
  ASSERT_EQ(host::ArtTags(path).size(), 2u);
  EXPECT_EQ(host::ArtTags(path)[0].name, "axis");
  EXPECT_EQ(host::ArtTags(path)[0].type, "real");
  EXPECT_EQ(host::ArtTags(path)[0].value, "0.5236");
  EXPECT_EQ(host::FindArtTag(path, "note")->value, "kept");
  // FindArtTag answers an empty optional for a name the art does not have.
  EXPECT_FALSE(host::FindArtTag(path, "absent").has_value());
  ASSERT_EQ(host::ArtTags(other).size(), 1u);
  EXPECT_EQ(host::ArtTags(other)[0].type, "string");
  EXPECT_EQ(host::ArtTags(other)[0].value, "0.0000");
  // An object's one tag replaced, then joined by two more, in order.
  ASSERT_EQ(tags.SetTag(other, "axis", "real", "1.5708"), tl::kNoError);
  ASSERT_EQ(host::ArtTags(other).size(), 1u);
  EXPECT_EQ(host::FindArtTag(other, "axis")->value, "1.5708");
  ASSERT_EQ(tags.SetTag(other, "note", "string", "a"), tl::kNoError);
  ASSERT_EQ(tags.SetTag(other, "more", "string", "b"), tl::kNoError);
  // Setting note again changes only its value, so the order stays axis, note, more.
  ASSERT_EQ(tags.SetTag(other, "note", "string", "c"), tl::kNoError);
  std::vector<std::string> seen;
  for (const host::ArtTag& tag : host::ArtTags(other)) seen.push_back(std::string(tag.name) + "=" + std::string(tag.value));
  EXPECT_EQ(seen, (std::vector<std::string>{"axis=1.5708", "note=c", "more=b"}));
  EXPECT_EQ(host::ArtTags(path)[0].value, "0.5236") << "another object's tags are its own";

  int stranger = 0;
  // An unknown art is kUnknownObject. A null or empty name, or a null type or value, is
  // kBadParameter. None of these calls changes path's existing tag.
  EXPECT_EQ(tags.SetTag(reinterpret_cast<tl::ArtHandle>(&stranger), "axis", "string", "1"),
            host::kUnknownObject);
  EXPECT_EQ(tags.SetTag(path, nullptr, "string", "1"), host::kBadParameter);
  EXPECT_EQ(tags.SetTag(path, "", "string", "1"), host::kBadParameter);
  EXPECT_EQ(tags.SetTag(path, "axis", nullptr, "1"), host::kBadParameter);
  EXPECT_EQ(tags.SetTag(path, "axis", "string", nullptr), host::kBadParameter);
  EXPECT_EQ(host::ArtTags(path)[0].value, "0.5236");
}

// ---- Every operation passes the instruments first -----------------------------------

TEST_F(DocumentTest, AnInjectedFaultIsAnsweredBeforeTheOperationDoesItsWork) {
  tl::ArtHandle path = host::AddPath(host::DocumentRoot(), std::vector{At(1, 1), At(2, 2)});
  host::SetSelected(path, true);
  // The armed fault returns this code, which tells a faulted answer apart from the operation's
  // own.
  const tl::ResultCode code = tl::FourChar("Flt!");
  tl::SegmentRecord record = At(9, 9);
  std::int16_t type = 0;
  std::int16_t count = 0;
  std::int32_t closed = 0;
  tl::ArtHandle child = nullptr;
  tl::RealRect bounds{};
  tl::ArtHandle** matches = nullptr;
  std::int32_t matched = 0;
  const tl::MatchSpec wanted{tl::kPathArt, 0, 1, 1};
  // text and value start at zero, so any write by a failed call would show.
  unsigned char text[256] = {};
  // A length byte of 1 followed by '7'.
  const unsigned char seven[] = {1, '7'};
  float value = 0;
  // Each entry pairs a call with the suite and slot index that FailCall and CallCount use for it.
  const struct {
    host::Suite suite;
    int slot;
    std::function<tl::ResultCode()> call;
  } operations[] = {
      {host::Suite::kArt, 6, [&] { return host::kArtTable.GetArtType(path, &type); }},
      {host::Suite::kArt, 10, [&] { return host::kArtTable.GetFirstChild(path, &child); }},
      {host::Suite::kArt, 11, [&] { return host::kArtTable.GetNextSibling(path, &child); }},
      {host::Suite::kArt, 13, [&] { return host::kArtTable.GetBounds(path, &bounds); }},
      {host::Suite::kPath, 0, [&] { return host::kPathTable.GetSegmentCount(path, &count); }},
      {host::Suite::kPath, 2, [&] { return host::kPathTable.GetSegments(path, 0, 1, &record); }},
      {host::Suite::kPath, 3, [&] { return host::kPathTable.SetSegments(path, 0, 1, &record); }},
      {host::Suite::kPath, 6, [&] { return host::kPathTable.GetClosed(path, &closed); }},
      {host::Suite::kMatchingArt, 1,
       [&] { return host::kMatchingArtTable.GetMatchingArt(&wanted, 1, &matches, &matched); }},
      {host::Suite::kTag, 0, [&] { return host::kTagTable.SetTag(path, "t", "string", "v"); }},
      {host::Suite::kUser, 4, [&] { return host::kUserTable.NumberToText(1.0f, 2, text); }},
      {host::Suite::kUser, 5, [&] { return host::kUserTable.TextToNumber(seven, &value); }},
  };
  for (const auto& op : operations) {
    SCOPED_TRACE(std::string(host::SuiteName(op.suite)) + " slot " + std::to_string(op.slot));
    // Clearing the instruments between operations means each fault is armed for one call only and
    // counts start from zero.
    host::ResetInstruments();
    host::FailCall(op.suite, op.slot, 1, code);
    EXPECT_EQ(op.call(), code);
    // A count of 1 shows that the failed call was still counted by the instruments.
    EXPECT_EQ(host::CallCount(op.suite, op.slot), 1);
  }
  // Nothing was done: no write, no tag, no handle, no text, no value, no type.
  EXPECT_EQ(host::PathSegments(path)[0].anchor.x, 1.0f);
  // None of the faulted calls did any work. SetSegments left (1,1) in place, SetTag added no tag,
  // GetMatchingArt made no handle, and the number, text and type calls wrote nothing.
  EXPECT_TRUE(host::ArtTags(path).empty());
  EXPECT_TRUE(host::LiveHandles().empty());
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(type, 0);
}

}  // namespace
