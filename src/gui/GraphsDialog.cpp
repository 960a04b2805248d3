/*
 * Lists matched graph pairs in a non-modal tool window, with a table on one side and the details
 * of one pair on the other. The table reads each cell on demand from the pairs and the merge's two
 * graphs, so no widget per cell is built. DisplayGraphs recomputes the pairs through the
 * application and resets the model; clicking a row, or refreshing with a row current, fills the
 * details pane. Row r of the view is pair r, since cell row 0 is the header.
 */
#include "GraphsDialog.h"

#include <QAbstractTableModel>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "export/QMGlobal.h"

// The listing, read cell by cell from the pairs and the merge's graphs: a
// cave of 100 000 shots lists without a widget per cell.
class TGraphPairsModel : public QAbstractTableModel {
public:
  explicit TGraphPairsModel(TMergeState& merge) : merge_(merge) {}

  // The reset brackets the swap so the view drops its old indexes before the row count changes.
  void SetPairs(std::vector<TGraphPair> pairs) {
    beginResetModel();
    pairs_ = std::move(pairs);
    listed_ = true;
    endResetModel();
  }
  const std::vector<TGraphPair>& Pairs() const { return pairs_; }

  int rowCount(const QModelIndex& parent) const override {
    // One grid row is the header that headerData serves, hence the minus one; before any listing
    // the unlisted row count is used.
    return parent.isValid() ? 0 : (listed_ ? GraphGridRows(pairs_.size()) : GraphGridRowsUnlisted) - 1;
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 8; }
  QVariant data(const QModelIndex& index, int role) const override {
    // Roles other than display get no value, so cells have no edit, tooltip or colour data.
    if (role != Qt::DisplayRole) return {};
    // Station names come from the drawings: UTF-8.
    return QString::fromStdString(GraphCellText(pairs_, merge_.BaseGraph, merge_.MorphGraph, index.row() + 1, index.column()));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return FromCore(GraphCellText(pairs_, merge_.BaseGraph, merge_.MorphGraph, 0, section));
  }

private:
  TMergeState& merge_;
  std::vector<TGraphPair> pairs_;
  bool listed_ = false;
};

TGraphsDialog::TGraphsDialog(TAppContext& app, TQtUserInterface& ui, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), app_(app), ui_(ui), model_(new TGraphPairsModel(app.Merge)) {
  setWindowTitle("Graphs");
  setObjectName("GraphsDlg");
  setModal(false);
  // The dialog owns the model from here and deletes it with itself.
  model_->setParent(this);

  grid_ = new QTableView;
  grid_->setObjectName("PairsGrid");
  grid_->setModel(model_);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(19);
  grid_->horizontalHeader()->setDefaultSectionSize(64);
  grid_->setColumnWidth(0, 46);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) { ShowDetails(index.row()); });

  details_ = new QPlainTextEdit;
  details_->setObjectName("DetailsMemo");
  details_->setReadOnly(true);
  details_->setLineWrapMode(QPlainTextEdit::NoWrap);
  details_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto pane = [](const char* caption, QWidget* content) {
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption));
    layout->addWidget(content, 1);
    return widget;
  };
  auto* splitter = new QSplitter;
  splitter->addWidget(pane("Click For Details", grid_));
  splitter->addWidget(pane("Details", details_));
  splitter->setSizes({520, 380});

  auto* display = new QPushButton("Display Graphs");
  display->setObjectName("DisplayGraphsBtn");
  connect(display, &QPushButton::clicked, this, [this] { DisplayGraphs(); });
  auto* close = new QPushButton("Close");
  close->setObjectName("CancelBtn");
  // Hiding instead of closing keeps the listing for the next ShowGraphsDlg.
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(display);
  buttons->addStretch();
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);
  resize(900, 560);
}

void TGraphsDialog::ShowGraphsDlg() {
  show();
  raise();
  activateWindow();
}

void TGraphsDialog::DisplayGraphs() {
  if (!app_.Plot.FileLoaded) return;
  try {
    TBusyGuard busy(ui_);
    model_->SetPairs(app_.UpdateGraphs());
  } catch (const std::exception& error) {
    ui_.Failed(error);  // the graphs were not touched: the previous listing stays
    return;
  }
  // The current row is read again from the new pairs; one past their end is ignored by
  // ShowDetails.
  const QModelIndex current = grid_->currentIndex();
  if (current.isValid()) ShowDetails(current.row());
}

void TGraphsDialog::ShowDetails(int row) {
  const std::vector<TGraphPair>& pairs = model_->Pairs();
  // Rows shown before any listing, or beyond a shorter new list, have no pair and show nothing.
  if (row < 0 || static_cast<std::size_t>(row) >= pairs.size()) return;
  const TGraphPair& pair = pairs[static_cast<std::size_t>(row)];
  const QString point = QLocale().decimalPoint();
  // A one-character ASCII decimal point such as ',' is used; any other falls back to '.'.
  const char separator = point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
  const std::string text = GraphDetails(GetDisplayItem(app_.Merge.BaseGraph, pair.E1),
                                        GetDisplayItem(app_.Merge.MorphGraph, pair.E2),
                                        app_.SVGInfo().RefInfo.ScaleRatio, separator);
  // Carriage returns are stripped so CRLF line ends show as single breaks.
  details_->setPlainText(QString::fromStdString(text).remove('\r'));
}
