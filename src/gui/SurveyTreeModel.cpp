/*
 * Adapts a TSurveyTree to Qt's item-model interface, so a tree view can show each node with a
 * check box, a coloured kind icon and a tooltip naming its kind. Rebuild walks the nodes once and
 * fills flat tables: roots_ for parentless nodes, one sibling list per parent in children_ (found
 * through childList_), and rowInParent_ for each node's row. index, parent, rowCount and IndexOf
 * answer only from these tables, and every index created here carries its node number as the
 * internal id. Rebuild must therefore run again whenever the tree's nodes change. Clear empties
 * all four tables.
 */
#include "SurveyTreeModel.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "QtUserInterface.h"

namespace {

// Returned by reference for any node that has no child list, so ChildrenOf never has to build an
// empty vector.
const std::vector<int> NoChildren;

// A small coloured mark for each kind of node.
QIcon KindIcon(TItemTypes type) {
  // Seven colours, read by kind from 0 to itRangeItem, so every kind up to itRangeItem must have
  // an entry here.
  static const QColor Colors[] = {QColor(70, 110, 170), QColor(200, 60, 50), QColor(120, 120, 120),
                                  QColor(40, 150, 80), QColor(210, 140, 30), QColor(40, 150, 80), QColor(210, 140, 30)};
  // Filled on the first call and then reused for the rest of the program.
  static std::vector<QIcon> icons;
  if (icons.empty()) {
    for (int kind = 0; kind <= itRangeItem; ++kind) {
      QIcon icon;
      for (int ratio : {1, 2}) {  // sharp on a high-density screen too
        // At ratio 2 the pixmap is 28 by 28 device pixels but still paints as 14 by 14, so the
        // icon holds both sizes.
        QPixmap pixmap(QSize(14, 14) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Colors[kind]);
        painter.setPen(Qt::NoPen);
        // Sections get a rounded box, shots a thin bar, feature and range items a small dot, and
        // every other kind a larger disc.
        if (kind == itSection) painter.drawRoundedRect(1, 2, 12, 10, 2, 2);
        else if (kind == itShot) painter.drawRect(2, 6, 10, 2);
        else if (kind == itFeatureItem || kind == itRangeItem) painter.drawEllipse(4, 4, 6, 6);
        else painter.drawEllipse(2, 2, 10, 10);
        painter.end();
        icon.addPixmap(pixmap);
      }
      icons.push_back(icon);
    }
  }
  // The kind is the index, which works because icons was filled in kind order from 0.
  return icons[type];
}

}  // namespace

TSurveyTreeModel::TSurveyTreeModel(TSurveyTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree) {}

// Example: nodes 0 (no parent), 1 and 2 (parent 0) give roots_ {0}, childList_[0] = 0,
// children_[0] {1, 2} and rowInParent_ {0, 0, 1}; siblings keep node-number order.
void TSurveyTreeModel::Rebuild() {
  // Views drop their indexes before the tables they point into change.
  beginResetModel();
  roots_.clear();
  children_.clear();
  const int count = tree_.NodeCount();
  rowInParent_.assign(static_cast<std::size_t>(count), 0);
  // -1 marks a node that has no child list yet.
  childList_.assign(static_cast<std::size_t>(count), -1);
  for (int node = 0; node < count; ++node) {
    int parent = tree_.Parent(node);
    std::vector<int>* siblings = &roots_;
    if (parent != TSurveyTree::NoNode) {
      int& list = childList_[static_cast<std::size_t>(parent)];
      if (list < 0) {
        list = static_cast<int>(children_.size());
        children_.emplace_back();
      }
      // The pointer is taken after any emplace_back, since growing children_ can move the lists it
      // holds.
      siblings = &children_[static_cast<std::size_t>(list)];
    }
    rowInParent_[static_cast<std::size_t>(node)] = static_cast<int>(siblings->size());
    siblings->push_back(node);
  }
  endResetModel();
}

void TSurveyTreeModel::Clear() {
  beginResetModel();
  roots_.clear();
  children_.clear();
  rowInParent_.clear();
  childList_.clear();
  endResetModel();
}

// Only check marks changed, so the rows stay put; views just repaint them.
void TSurveyTreeModel::ChecksChanged() { emit layoutChanged(); }

const std::vector<int>& TSurveyTreeModel::ChildrenOf(int node) const {
  // NoNode stands for the invisible root, whose children are the top-level nodes.
  if (node == TSurveyTree::NoNode) return roots_;
  int list = childList_[static_cast<std::size_t>(node)];
  return list < 0 ? NoChildren : children_[static_cast<std::size_t>(list)];
}

QModelIndex TSurveyTreeModel::IndexOf(int node) const {
  if (node == TSurveyTree::NoNode) return {};
  // The row comes from the table Rebuild filled, so the index matches what index() would create
  // for the same node.
  return createIndex(rowInParent_[static_cast<std::size_t>(node)], 0, static_cast<quintptr>(node));
}

QModelIndex TSurveyTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const std::vector<int>& siblings = ChildrenOf(NodeOf(parent));
  // Only column 0 exists; a row past the end of the sibling list gives an invalid index.
  if (column != 0 || row < 0 || row >= static_cast<int>(siblings.size())) return {};
  return createIndex(row, 0, static_cast<quintptr>(siblings[static_cast<std::size_t>(row)]));
}

QModelIndex TSurveyTreeModel::parent(const QModelIndex& child) const {
  int node = NodeOf(child);
  // For a top-level node the parent is NoNode, which IndexOf turns into the invalid root index.
  return node == TSurveyTree::NoNode ? QModelIndex() : IndexOf(tree_.Parent(node));
}

int TSurveyTreeModel::rowCount(const QModelIndex& parent) const {
  return static_cast<int>(ChildrenOf(NodeOf(parent)).size());
}

QVariant TSurveyTreeModel::data(const QModelIndex& index, int role) const {
  int node = NodeOf(index);
  if (node == TSurveyTree::NoNode) return {};
  switch (role) {
    case Qt::DisplayRole: return FromCore(tree_.Text(node));
    case Qt::CheckStateRole: return tree_.Checked(node) ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole: return KindIcon(tree_.Info(node).ItemType);
    case Qt::ToolTipRole: return QString(ItemTypeName(tree_.Info(node).ItemType));
    default: return {};
  }
}

bool TSurveyTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  int node = NodeOf(index);
  if (role != Qt::CheckStateRole || node == TSurveyTree::NoNode) return false;
  // The tree is toggled only when the wanted state differs, so setting a checked node to Checked
  // leaves it as is but still reports success.
  if ((value.toInt() == Qt::Checked) != tree_.Checked(node)) tree_.ToggleCheck(node);
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TSurveyTreeModel::flags(const QModelIndex& index) const {
  // The invisible root has no flags; every real node can be selected and checked.
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}
