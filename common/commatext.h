#pragma once
// Splitter of comma-separated lines used by the code-table and file readers:
// at most 100 fields of at most 99 characters each.

class CommaText {
 public:
  static constexpr int kMaxFields = 100;
  static constexpr int kFieldSize = 100;
  static constexpr int kWorkSize = 500;

  explicit CommaText(const char* line = nullptr);
  ~CommaText();
  CommaText(const CommaText&) = delete;
  CommaText& operator=(const CommaText&) = delete;

  void SetText(const char* line);
  int Count() const { return count_; }
  // The field itself, or the empty work buffer when index is not below the count.
  const char* Get(int index);
  int GetInt(int index, int def);
  bool Is(int index, const char* text) const;
  // Replaces the text of an existing field (cut to 99 characters); an index at
  // or beyond the count, or a null text, changes nothing.
  void SetField(int index, const char* text);
  // All fields separated by one blank, in the work buffer (cut to fit).
  const char* JoinFields();

 private:
  void Free();
  void Add(const char* start, int len);

  char work_[kWorkSize];
  char* fields_[kMaxFields];
  int count_ = 0;
};
