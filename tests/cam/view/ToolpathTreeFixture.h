// A CAM document of the tree and ordering tests: the stock, squares with CAM data as items, a view
// with its command line and the toolpath tree bound to both.
#pragma once

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "cam/document/DocCamData.h"
#include "cam/toolpaths/Toolpath.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "cam/view/ViewCam_Tree.h"
#include "platform/MessageRecorder.h"
#include "support/ToolpathFixture.h"
#include "support/ViewTestSupport.h"

struct ToolpathTreeFixture {
  ToolpathTreeFixture() {
    doc.NewProject(SCamJob());
    view = std::make_unique<CViewCam>(&doc, SViewEnvironment(), clock.Clock());
    view->SetClientSize(400, 300);
    panel.OnInitialUpdate();
    panel.SetView(view.get());
    view->SetEditPanel(&panel);
    view->OnInitialUpdate();
    tree = std::make_unique<CViewCam_Tree>();
    tree->resize(300, 400);
    tree->Bind(&Data(), view.get());
    BindToolpathTree(*view, *tree);
    tree->OnInitialUpdate();
  }
  CDocCamData& Data() { return *doc.GetData(); }
  CRBKCurves& Drawing() { return Data().GetDrawing(); }
  // A closed square of the side with CAM data; its id.
  uint32_t Square(double x, double side) {
    return static_cast<uint32_t>(CamSquare(Drawing(), x, side)->GetId());
  }
  // A toolpath of the kind over the items, appended without an undo step; the tree refilled.
  CToolpath& AddToolpath(const std::string& name, int kind, std::vector<uint32_t> items) {
    CToolpath* t = Data().m_Toolpaths.AddNew();
    t->m_strName = name;
    t->m_nKind = kind;
    t->m_Items = std::move(items);
    Data().DiscardPendingUndo();
    tree->FillTree(-1);
    return *t;
  }
  std::vector<uint32_t> Items(int position) { return Data().m_Toolpaths.GetAt(position)->m_Items; }
  QTreeWidgetItem* Node(int toolpath) { return tree->topLevelItem(toolpath); }
  QTreeWidgetItem* Child(int toolpath, int k) { return tree->topLevelItem(toolpath)->child(k); }
  std::string NodeText(QTreeWidgetItem* node) { return node->text(0).toStdString(); }
  std::string LastLine() const { return panel.GetLastLine(); }
  bool Shows(const std::string& text) const { return panel.GetText().find(text) != std::string::npos; }

  platform::ScopedMessageRecorder recorder;
  FakeClock clock;
  CDocCam doc;
  CViewCam_EditPanel panel;
  std::unique_ptr<CViewCam> view;
  std::unique_ptr<CViewCam_Tree> tree;
};
