// A document parsed on another thread while its text is written: the text
// goes through a few buffers, never whole in memory.

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <streambuf>
#include <thread>

#include <libxml/parser.h>

#include "XMLDom.h"
#include "XMLMemory.h"

namespace {

// A buffer of text, not zeroed before it is written.
struct TChunk {
  std::unique_ptr<char[]> Bytes;
  std::size_t Size = 0;
};

// Buffers of text from one writer to one reader; the writer waits while the
// reader is behind by all of them.
class TTextPipe {
public:
  static constexpr std::size_t BufferSize = std::size_t{1} << 18, Buffers = 8;

  void Write(TChunk&& text) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.size() < Buffers || abandoned_; });
    if (abandoned_) return;  // the reader failed: what follows is dropped
    queue_.push_back(std::move(text));
    changed_.notify_all();
  }
  // The end of the text (the reader sees it end where the writer stopped).
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }
  void Abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
  }

  std::size_t Read(char* buffer, std::size_t length) {
    if (position_ == current_.Size) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !queue_.empty() || closed_; });
      if (queue_.empty()) return 0;
      current_ = std::move(queue_.front());
      queue_.pop_front();
      position_ = 0;
      changed_.notify_all();
    }
    const std::size_t count = std::min(length, current_.Size - position_);
    std::copy_n(current_.Bytes.get() + position_, count, buffer);
    position_ += count;
    return count;
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TChunk> queue_;
  bool closed_ = false, abandoned_ = false;
  TChunk current_;  // the reader's
  std::size_t position_ = 0;
};

// An output stream's buffer that fills the pipe.
class TPipeBuffer : public std::streambuf {
public:
  explicit TPipeBuffer(TTextPipe& pipe) : pipe_(pipe) { Renew(); }
  void Finish() { Send(); }

protected:
  int_type overflow(int_type c) override {
    Send();
    Renew();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  int sync() override { return 0; }

private:
  void Renew() {
    buffer_.Bytes = std::make_unique_for_overwrite<char[]>(TTextPipe::BufferSize);
    setp(buffer_.Bytes.get(), buffer_.Bytes.get() + TTextPipe::BufferSize);
  }
  void Send() {
    buffer_.Size = static_cast<std::size_t>(pptr() - pbase());
    if (buffer_.Size > 0) pipe_.Write(std::move(buffer_));
    buffer_ = {};
    setp(nullptr, nullptr);
  }

  TTextPipe& pipe_;
  TChunk buffer_;
};

}  // namespace

void TXMLDocument::ParseWhileWritten(const std::function<void(std::ostream&)>& write, std::string_view name,
                                     const TXMLDocument* namesOf) {
  if (namesOf != this) Clear();  // its memory serves the new tree
  // The library is made ready here: its first use belongs on the main thread.
  InstallXMLMemory();
  xmlInitParser();
  TTextPipe pipe;
  // The tree is built apart and taken over once whole: this document is
  // never half made for the calling thread to see.
  TXMLDocument parsed;
  std::exception_ptr parseFailure;
  TPoolLoan loan;  // the tree takes the memory this thread freed before
  std::jthread parser([&] {
    loan.Borrow();
    try {
      parsed.Parse([&](char* buffer, std::size_t length) { return pipe.Read(buffer, length); }, name, namesOf);
    } catch (...) {
      parseFailure = std::current_exception();
      pipe.Abandon();
    }
    loan.GiveBack();
  });
  try {
    TPipeBuffer buffer(pipe);
    std::ostream out(&buffer);
    write(out);
    buffer.Finish();
    pipe.Close();
  } catch (...) {
    pipe.Close();  // the parse fails or ends; the writer's failure is the one told
    parser.join();
    Clear();
    throw;
  }
  parser.join();
  if (parseFailure) {
    Clear();
    std::rethrow_exception(parseFailure);
  }
  *this = std::move(parsed);
}
