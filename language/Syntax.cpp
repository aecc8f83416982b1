#include "language/Syntax.h"

#include <array>
#include <cstddef>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "language/InlineStack.h"

namespace VokriParser {
namespace {

// Destroying a tree: a node that dies hands every child it alone holds to a worklist before its
// own fields are destroyed, so each node dies with empty fields and no destructor nests inside
// another. A child that has other holders is only released (its count drops, it does not die).
// Stealing from a node through const_cast is legal: every compound node is created non-const
// (allocate_shared<Program>, make_shared<Sensor>), and the node is being destroyed by its sole
// owner.

class Orphans {
 public:
  void adopt(SensorPtr& child) {
    if (child.use_count() == 1) {
      sensors_.push(std::move(child));
    } else {
      child.reset();
    }
  }
  void adopt(ProgramPtr& child) {
    if (child.use_count() == 1) {
      programs_.push(std::move(child));
    } else {
      child.reset();
    }
  }

  void adoptChildren(SensorAlt& alt) {
    if (auto* a = std::get_if<And>(&alt)) {
      adopt(a->lhs);
      adopt(a->rhs);
    } else if (auto* o = std::get_if<Or>(&alt)) {
      adopt(o->lhs);
      adopt(o->rhs);
    } else if (auto* n = std::get_if<Not>(&alt)) {
      adopt(n->operand);
    }
  }

  void adoptChildren(ProgramAlt& alt) {
    if (auto* s = std::get_if<Seq>(&alt)) {
      adopt(s->first);
      adopt(s->second);
    } else if (auto* w = std::get_if<While>(&alt)) {
      adopt(w->cond);
      adopt(w->body);
    } else if (auto* i = std::get_if<IfThen>(&alt)) {
      adopt(i->cond);
      adopt(i->body);
    } else if (auto* e = std::get_if<IfThenElse>(&alt)) {
      adopt(e->cond);
      adopt(e->thenPart);
      adopt(e->elsePart);
    }
  }

  // Every node in the worklist is held by the worklist alone.
  void drain() {
    while (!programs_.empty() || !sensors_.empty()) {
      if (!programs_.empty()) {
        ProgramPtr node = programs_.pop();
        adoptChildren(const_cast<Program&>(*node).alt);
      } else {
        SensorPtr node = sensors_.pop();
        adoptChildren(const_cast<Sensor&>(*node).alt);
      }
    }
  }

 private:
  InlineStack<ProgramPtr, 4> programs_;
  InlineStack<SensorPtr, 4> sensors_;
};

// Whether this node's death may take a child with it: a child it alone holds, or one child held
// twice (whose second release would destroy it within this destructor). Usually neither holds,
// the children are merely released and no worklist is needed.
bool mayTakeChild(const SensorAlt& alt) {
  return std::visit(
      [](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, And> || std::is_same_v<A, Or>) {
          return a.lhs.use_count() == 1 || a.rhs.use_count() == 1 || (a.lhs && a.lhs == a.rhs);
        } else if constexpr (std::is_same_v<A, Not>) {
          return a.operand.use_count() == 1;
        } else {
          return false;
        }
      },
      alt);
}

bool mayTakeChild(const ProgramAlt& alt) {
  return std::visit(
      [](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, Seq>) {
          return a.first.use_count() == 1 || a.second.use_count() == 1 ||
                 (a.first && a.first == a.second);
        } else if constexpr (std::is_same_v<A, While> || std::is_same_v<A, IfThen>) {
          return a.cond.use_count() == 1 || a.body.use_count() == 1;
        } else if constexpr (std::is_same_v<A, IfThenElse>) {
          return a.cond.use_count() == 1 || a.thenPart.use_count() == 1 ||
                 a.elsePart.use_count() == 1 || (a.thenPart && a.thenPart == a.elsePart);
        } else {
          return false;
        }
      },
      alt);
}

}  // namespace

Sensor::~Sensor() {
  if (!mayTakeChild(alt)) return;
  Orphans orphans;
  orphans.adoptChildren(alt);
  orphans.drain();
}

Program::~Program() {
  if (!mayTakeChild(alt)) return;
  Orphans orphans;
  orphans.adoptChildren(alt);
  orphans.drain();
}

namespace {

// Statement nodes are recycled: every robot step makes a few and drops a few, thousands per
// tick, and the general heap serves such bursts slowly. Each thread keeps the blocks it freed,
// up to a bound, for its next nodes of the same size. Under AddressSanitizer every node gets
// its own allocation, so that the sanitizer still sees each node's lifetime.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycleNodes = false;
#else
constexpr bool kRecycleNodes = true;
#endif

class BlockCache {
 public:
  explicit BlockCache(bool& closed) : closed_(closed) {}
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;
  // Nodes that die after the thread's cache (static nodes at exit) go straight to the heap.
  ~BlockCache() {
    closed_ = true;
    while (head_ != nullptr)
      ::operator delete(std::exchange(head_, head_->next));
  }
  void* take(std::size_t size) {
    if (head_ == nullptr) return ::operator new(size);
    --count_;
    return std::exchange(head_, head_->next);
  }
  void give(void* block) {
    if (count_ == kMaxBlocks) {
      ::operator delete(block);
      return;
    }
    head_ = ::new (block) Block{head_};
    ++count_;
  }

 private:
  struct Block {
    Block* next;
  };
  static constexpr std::size_t kMaxBlocks = 1 << 14;
  bool& closed_;
  Block* head_ = nullptr;
  std::size_t count_ = 0;
};

template <std::size_t Size>
bool& cacheClosed() {
  thread_local bool closed = false;
  return closed;
}

template <std::size_t Size>
BlockCache& cacheOf() {
  thread_local BlockCache cache(cacheClosed<Size>());
  return cache;
}

template <class T>
struct NodeAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && sizeof(T) >= sizeof(void*));
  using value_type = T;
  NodeAllocator() = default;
  template <class U>
  NodeAllocator(const NodeAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (!kRecycleNodes || n != 1 || cacheClosed<sizeof(T)>()) {
      return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    return static_cast<T*>(cacheOf<sizeof(T)>().take(sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) {
    if (!kRecycleNodes || n != 1 || cacheClosed<sizeof(T)>()) {
      ::operator delete(p);
      return;
    }
    cacheOf<sizeof(T)>().give(p);
  }
  friend bool operator==(const NodeAllocator&, const NodeAllocator&) { return true; }
};

}  // namespace

namespace mk {
namespace {
template <class Alt>
ProgramPtr program(Alt alt) {
  // A non-const Program, so that its destructor may take the children it alone holds.
  return std::allocate_shared<Program>(NodeAllocator<Program>{}, std::move(alt));
}
template <class Alt>
SensorPtr sensor(Alt alt) {
  return std::make_shared<Sensor>(std::move(alt));
}
// Alternatives without fields carry nothing to tell two nodes apart: one node serves all trees.
template <class Alt>
const ProgramPtr& sharedProgram() {
  static const ProgramPtr node = program(Alt{});
  return node;
}
template <class Alt>
const SensorPtr& sharedSensor() {
  static const SensorPtr node = sensor(Alt{});
  return node;
}
}  // namespace

ProgramPtr IfThen(SensorPtr cond, ProgramPtr body) {
  return program(VokriParser::IfThen{std::move(cond), std::move(body)});
}
ProgramPtr IfThenElse(SensorPtr cond, ProgramPtr thenPart, ProgramPtr elsePart) {
  return program(
      VokriParser::IfThenElse{std::move(cond), std::move(thenPart), std::move(elsePart)});
}
ProgramPtr While(SensorPtr cond, ProgramPtr body) {
  return program(VokriParser::While{std::move(cond), std::move(body)});
}
ProgramPtr Forward() {
  return sharedProgram<VokriParser::Forward>();
}
ProgramPtr Turn() {
  return sharedProgram<VokriParser::Turn>();
}
ProgramPtr Take() {
  return sharedProgram<VokriParser::Take>();
}
ProgramPtr Drop() {
  return sharedProgram<VokriParser::Drop>();
}
ProgramPtr Idle() {
  return sharedProgram<VokriParser::Idle>();
}
ProgramPtr Seq(ProgramPtr first, ProgramPtr second) {
  return program(VokriParser::Seq{std::move(first), std::move(second)});
}
ProgramPtr End() {
  return sharedProgram<VokriParser::End>();
}
ProgramPtr Call(std::string name) {
  return program(VokriParser::Call{std::move(name)});
}

SensorPtr Front_free() {
  return sharedSensor<VokriParser::Front_free>();
}
SensorPtr Right_free() {
  return sharedSensor<VokriParser::Right_free>();
}
SensorPtr Left_free() {
  return sharedSensor<VokriParser::Left_free>();
}
SensorPtr Field_has_item() {
  return sharedSensor<VokriParser::Field_has_item>();
}
SensorPtr Is_carrying() {
  return sharedSensor<VokriParser::Is_carrying>();
}
SensorPtr Facing_up() {
  return sharedSensor<VokriParser::Facing_up>();
}
SensorPtr Facing_right() {
  return sharedSensor<VokriParser::Facing_right>();
}
SensorPtr Facing_down() {
  return sharedSensor<VokriParser::Facing_down>();
}
SensorPtr Facing_left() {
  return sharedSensor<VokriParser::Facing_left>();
}
SensorPtr And(SensorPtr lhs, SensorPtr rhs) {
  return sensor(VokriParser::And{std::move(lhs), std::move(rhs)});
}
SensorPtr Or(SensorPtr lhs, SensorPtr rhs) {
  return sensor(VokriParser::Or{std::move(lhs), std::move(rhs)});
}
SensorPtr Not(SensorPtr operand) {
  return sensor(VokriParser::Not{std::move(operand)});
}

Function Def(std::string name, ProgramPtr body) {
  return Function{std::move(name), std::move(body)};
}
}  // namespace mk

namespace {

// Text forms are written from a stack of pieces still to write, last piece on top, so a deep
// tree costs stack entries rather than nested calls.
struct Piece {
  enum Kind { kText, kProgram, kSensor, kName } kind;
  std::string_view text;  // kText
  const void* node = nullptr;
  int precedence = 0;                 // kProgram
  const std::string* name = nullptr;  // kName
};

class Writer {
 public:
  void text(std::string_view t) { pending_.push_back({Piece::kText, t}); }
  void program(const Program& p, int precedence) {
    pending_.push_back({Piece::kProgram, {}, &p, precedence});
  }
  void sensor(const Sensor& s) { pending_.push_back({Piece::kSensor, {}, &s}); }
  void name(const std::string& n) { pending_.push_back({Piece::kName, {}, nullptr, 0, &n}); }

  // Writes everything pushed so far (in reverse order of pushing) onto `out`.
  void flush(std::string& out) {
    while (!pending_.empty()) {
      Piece piece = pending_.back();
      pending_.pop_back();
      switch (piece.kind) {
        case Piece::kText:
          out += piece.text;
          break;
        case Piece::kName:
          writeQuoted(out, *piece.name);
          break;
        case Piece::kSensor:
          expandSensor(out, *static_cast<const Sensor*>(piece.node));
          break;
        case Piece::kProgram:
          expandProgram(out, *static_cast<const Program*>(piece.node), piece.precedence);
          break;
      }
    }
  }

 private:
  static void writeQuoted(std::string& out, const std::string& name) {
    out += '"';
    for (char c : name) {
      // A backslash is escaped too, so that an escaped quote stays unambiguous.
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }

  // Leaves are written at once; a compound node pushes its parts, last part first.
  void expandSensor(std::string& out, const Sensor& s) {
    std::visit(
        [&](const auto& alt) {
          using A = std::decay_t<decltype(alt)>;
          if constexpr (std::is_same_v<A, And> || std::is_same_v<A, Or>) {
            text(")");
            sensor(*alt.rhs);
            text(std::is_same_v<A, And> ? " :& " : " :| ");
            sensor(*alt.lhs);
            out += '(';
          } else if constexpr (std::is_same_v<A, Not>) {
            sensor(*alt.operand);
            out += "Not ";
          } else {
            out += leafName(alt);
          }
        },
        s.alt);
  }

  void expandProgram(std::string& out, const Program& p, int precedence) {
    const bool parens = precedence > 10;
    std::visit(
        [&](const auto& alt) {
          using A = std::decay_t<decltype(alt)>;
          if constexpr (std::is_same_v<A, Forward>) {
            out += "Forward";
          } else if constexpr (std::is_same_v<A, Turn>) {
            out += "Turn";
          } else if constexpr (std::is_same_v<A, Take>) {
            out += "Take";
          } else if constexpr (std::is_same_v<A, Drop>) {
            out += "Drop";
          } else if constexpr (std::is_same_v<A, Idle>) {
            out += "Idle";
          } else if constexpr (std::is_same_v<A, End>) {
            out += "End";
          } else {
            if (parens) {
              text(")");
              out += '(';
            }
            if constexpr (std::is_same_v<A, IfThen>) {
              fields(alt.cond, alt.body);
              out += "IfThen";
            } else if constexpr (std::is_same_v<A, IfThenElse>) {
              fields(alt.cond, alt.thenPart, alt.elsePart);
              out += "IfThenElse";
            } else if constexpr (std::is_same_v<A, While>) {
              fields(alt.cond, alt.body);
              out += "While";
            } else if constexpr (std::is_same_v<A, Seq>) {
              fields(alt.first, alt.second);
              out += "Seq";
            } else {
              static_assert(std::is_same_v<A, Call>);
              name(alt.name);
              text(" ");
              out += "Call";
            }
          }
        },
        p.alt);
  }

  // Pushes " field" for every field, the last one first, so they come out in order.
  template <class... Fields>
  void fields(const Fields&... fs) {
    pushFieldsReversed(fs...);
  }
  void pushFieldsReversed() {}
  template <class F, class... Rest>
  void pushFieldsReversed(const F& f, const Rest&... rest) {
    pushFieldsReversed(rest...);
    field(f);
    text(" ");
  }
  void field(const SensorPtr& s) { sensor(*s); }
  void field(const ProgramPtr& p) { program(*p, 11); }

  static std::string_view leafName(const Front_free&) { return "front_free"; }
  static std::string_view leafName(const Right_free&) { return "Right_free"; }
  static std::string_view leafName(const Left_free&) { return "Left_free"; }
  static std::string_view leafName(const Field_has_item&) { return "field_has_item"; }
  static std::string_view leafName(const Is_carrying&) { return "is_carrying"; }
  static std::string_view leafName(const Facing_up&) { return "facing_up"; }
  static std::string_view leafName(const Facing_right&) { return "facing_right"; }
  static std::string_view leafName(const Facing_down&) { return "facing_down"; }
  static std::string_view leafName(const Facing_left&) { return "facing_left"; }

  std::vector<Piece> pending_;
};

void pushFunction(Writer& w, const Function& f, int precedence) {
  if (precedence > 10) w.text(")");
  w.program(*f.body, 11);
  w.text(" ");
  w.name(f.name);
  w.text("Def ");
  if (precedence > 10) w.text("(");
}

template <class List, class Push>
std::string showList(const List& list, Push push) {
  std::string out = "[";
  Writer w;
  bool first = true;
  for (const auto& element : list) {
    if (!first) out += ',';
    first = false;
    push(w, element);
    w.flush(out);
  }
  out += ']';
  return out;
}

}  // namespace

std::string showSensor(const Sensor& sensor) {
  std::string out;
  Writer w;
  w.sensor(sensor);
  w.flush(out);
  return out;
}

std::string showProgram(const Program& program, int precedence) {
  std::string out;
  Writer w;
  w.program(program, precedence);
  w.flush(out);
  return out;
}

std::string showFunction(const Function& function, int precedence) {
  std::string out;
  Writer w;
  pushFunction(w, function, precedence);
  w.flush(out);
  return out;
}

std::string showSensors(const std::vector<SensorPtr>& sensors) {
  return showList(sensors, [](Writer& w, const SensorPtr& s) { w.sensor(*s); });
}

std::string showPrograms(const std::vector<ProgramPtr>& programs) {
  return showList(programs, [](Writer& w, const ProgramPtr& p) { w.program(*p, 0); });
}

std::string showFunctions(const FunctionList& functions) {
  return showList(functions, [](Writer& w, const Function& f) { pushFunction(w, f, 0); });
}

}  // namespace VokriParser
