#pragma once
// Small builders the window's pages and dialogs share.

#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <functional>

// A button that runs action when clicked; name, when given, is its object name.
inline QPushButton* Button(const QString& caption, QObject* receiver, std::function<void()> action,
                           const char* name = nullptr) {
  auto* button = new QPushButton(caption);
  if (name) button->setObjectName(name);
  QObject::connect(button, &QPushButton::clicked, receiver, std::move(action));
  return button;
}

// A page in a scroll area of its own: on a small screen it scrolls rather
// than hold the window larger.
inline QScrollArea* Scrolled(QWidget* page) {
  auto* area = new QScrollArea;
  area->setWidget(page);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  return area;
}

// A captioned group around a layout.
inline QGroupBox* Group(const QString& caption, QLayout* layout) {
  auto* group = new QGroupBox(caption);
  group->setLayout(layout);
  return group;
}
