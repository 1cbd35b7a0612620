// What counts as a read and a write of a word (a variable with static storage or a data
// member; constants, references, locals and parameters are no words):
//
// - A read takes the value: an lvalue-to-rvalue conversion, a binding to a const reference
//   (a copy, a const argument), a const member function, a pointer to const.
// - A write stores a value: =, a compound assignment, ++ and --, a standard container's
//   non-const member (push_back, clear, ...), an aggregate initialisation that names the
//   member, a constructor's initialiser or body that stores a value that is not constant.
//   A compound assignment, ++ or -- reads as well only when its result is used.
// - Both, since either may happen: a binding to a non-const reference (an out-argument,
//   std::swap), the address taken or an array passed as a pointer to non-const, a non-const
//   member function of a class of the project's own (it reads and changes the object).
// - A reset restores a start value and is neither: a constant stored by a function whose
//   name begins with "reset", or into a member by its own class's constructor or
//   destructor (a constructor's initialiser list too); a memset or bzero; a
//   record assigned a value-initialised record. So a word that only a reset sets and
//   something reads is "read but never written". The initialiser at the definition and a
//   default member initialiser are no writes either.
// - Whole-record copies and moves by the implicit members touch no field: the copy holds
//   the same words, and only the reads and writes of the fields themselves count.
// - A trivially copyable record whose bytes are taken or filled as a whole (its pointer
//   passed to memcpy, memmove, memcmp, fread, fwrite or another function that takes a
//   byte count beside it, converted to a pointer to char or
//   std::byte, or a buffer's pointer converted to it: a file or wire layout) has every
//   field, and those of the trivially copyable records it holds, read and written: the
//   layout keeps them whether or not anything names them. A pointer to void that carries
//   an object's identity or context (placement new, a token, a window's user data, a
//   thread's or a callback's argument) touches no field.
// - A union is one word: its members share their bytes, so a write of one and a read of
//   another use the same storage.
// - A pointer to member (&Record::member) may read and write: .* and ->* are not followed.
// - A word nothing names outside its definition is "never used".
// - A use inside a function that nothing calls (see Calls) does not count.
// - sizeof, decltype and a cast to void touch nothing.
// Templates are read in each instantiation, where a member of a type parameter is known;
// a template that nothing instantiates touches nothing. Only uses inside the covered
// folders count: a word that only the tests read is written but never read.
#include "tools/wordcheck/scan.h"

#include <clang/AST/ASTConsumer.h>
#include <clang/AST/ASTContext.h>
#include <clang/AST/Mangle.h>
#include <clang/AST/RecordLayout.h>
#include <clang/AST/ParentMapContext.h>
#include <clang/AST/RecursiveASTVisitor.h>
#include <clang/Basic/Diagnostic.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Frontend/FrontendAction.h>
#include <clang/Index/USRGeneration.h>
#include <clang/Tooling/ArgumentsAdjusters.h>
#include <clang/Tooling/CompilationDatabase.h>
#include <clang/Tooling/Tooling.h>
#include <llvm/ADT/SmallString.h>
#include <llvm/Support/FileSystem.h>
#include <llvm/Support/Path.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace wordcheck {

std::string Scope::relative(const std::string& absolutePath) const {
  if (absolutePath.size() <= root.size() + 1 || absolutePath.compare(0, root.size(), root) != 0 ||
      absolutePath[root.size()] != '/') {
    return {};
  }
  std::string rel = absolutePath.substr(root.size() + 1);
  auto under = [&rel](const std::string& dir) {
    return dir == "." || (rel.size() > dir.size() && rel.compare(0, dir.size(), dir) == 0 && rel[dir.size()] == '/');
  };
  for (const auto& s : skipped) {
    if (under(s)) return {};
  }
  for (const auto& c : covered) {
    if (under(c)) return rel;
  }
  return {};
}

namespace {

using namespace clang;

bool isBytePointee(QualType t) {
  t = t.getCanonicalType().getUnqualifiedType();
  return t->isVoidType() || t->isCharType() || t->isStdByteType();
}

const RecordDecl* recordOf(QualType t, const ASTContext& ctx) {
  t = ctx.getBaseElementType(t);
  if (const auto* rt = t->getAs<RecordType>()) return rt->getDecl()->getDefinition();
  return nullptr;
}

bool startsWithReset(const std::string& name) {
  static const char kReset[] = "reset";
  if (name.size() < 5) return false;
  for (size_t i = 0; i < 5; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != kReset[i]) return false;
  }
  return true;
}

bool isMemsetCallee(const FunctionDecl* fn) {
  if (!fn || !fn->getIdentifier()) return false;
  const auto name = fn->getName();
  return name == "memset" || name == "__builtin_memset" || name == "bzero" || name == "explicit_bzero";
}

bool isByteCallee(const FunctionDecl* fn) {
  if (!fn || !fn->getIdentifier()) return false;
  const auto name = fn->getName();
  return name == "memcpy" || name == "memmove" || name == "memcmp" || name == "fread" || name == "fwrite" ||
         name == "__builtin_memcpy" || name == "__builtin_memmove" || name == "__builtin_memcmp";
}

bool isTriviallyCopyable(const RecordDecl* rd) {
  const auto* cxx = dyn_cast<CXXRecordDecl>(rd);
  return !cxx || (cxx->hasDefinition() && cxx->isTriviallyCopyable());
}

bool inStdNamespace(const DeclContext* dc) {
  for (; dc; dc = dc->getParent()) {
    if (const auto* ns = dyn_cast<NamespaceDecl>(dc)) {
      if (ns->isStdNamespace() || (ns->getIdentifier() && ns->getName() == "std")) return true;
    }
  }
  return false;
}

class Scanner : public RecursiveASTVisitor<Scanner> {
 public:
  Scanner(ASTContext& ctx, const Scope& scope, ScanResult& out) : m_ctx(ctx), m_sm(ctx.getSourceManager()), m_scope(scope), m_result(out) {}

  bool shouldVisitTemplateInstantiations() const { return true; }
  bool shouldVisitImplicitCode() const { return false; }

  bool TraverseDecl(Decl* d) {
    auto* fn = dyn_cast_or_null<FunctionDecl>(d);
    if (fn) m_fns.push_back(fn);
    const bool ok = RecursiveASTVisitor::TraverseDecl(d);
    if (fn) m_fns.pop_back();
    return ok;
  }

  bool TraverseConstructorInitializer(CXXCtorInitializer* init) {
    if (init->isWritten() && init->isAnyMemberInitializer()) {
      const Expr* value = init->getInit();
      const bool constant = !value || isConstantValue(value);
      add(init->getAnyMember(), constant ? kReset : kWrite);
    }
    return RecursiveASTVisitor::TraverseConstructorInitializer(init);
  }

  bool VisitDeclRefExpr(DeclRefExpr* e) {
    if (const auto* v = dyn_cast<VarDecl>(e->getDecl())) touch(v, e);
    // &Record::member: a pointer to member, used through .* and ->* where the check does
    // not follow it.
    if (const auto* f = dyn_cast<FieldDecl>(e->getDecl())) add(f, kRead | kWrite);
    if (const auto* fn = dyn_cast<FunctionDecl>(e->getDecl())) nameFunction(fn, isCallee(e));
    return true;
  }

  bool VisitMemberExpr(MemberExpr* e) {
    const ValueDecl* d = e->getMemberDecl();
    if (isa<FieldDecl>(d) || isa<VarDecl>(d)) touch(d, e);
    if (const auto* fn = dyn_cast<FunctionDecl>(d)) nameFunction(fn, isCallee(e));
    return true;
  }

  // Every declared word is entered, so that one nothing names is found too.
  bool VisitFieldDecl(FieldDecl* f) {
    declare(f);
    return true;
  }

  bool VisitVarDecl(VarDecl* v) {
    if (!v->hasGlobalStorage()) return true;
    declare(v);
    if (v->isThisDeclarationADefinition() == VarDecl::Definition && isWordDecl(v) && !v->getDeclContext()->isDependentContext()) {
      placeWords(v);
    }
    // An object of the project's own class whose constructor or destructor acts (a
    // registration, a start-up step) is used by being there.
    const auto* rd = v->getType()->getAsCXXRecordDecl();
    if (rd && rd->hasDefinition() && !inStdNamespace(rd) && v->isThisDeclarationADefinition()) {
      const auto* ctor = v->getInit() ? dyn_cast<CXXConstructExpr>(v->getInit()->IgnoreImplicit()) : nullptr;
      const CXXDestructorDecl* dtor = rd->getDestructor();
      if ((ctor && ctor->getConstructor()->isUserProvided()) || (dtor && dtor->isUserProvided())) add(v, kRead | kWrite);
    }
    return true;
  }

  // An aggregate initialisation writes each member it names a value for.
  bool VisitInitListExpr(InitListExpr* e) {
    const InitListExpr* sem = e->isSemanticForm() ? e : e->getSemanticForm();
    if (!sem || sem->getType()->isDependentType()) return true;
    const auto* rt = sem->getType()->getAs<RecordType>();
    if (!rt) return true;
    const RecordDecl* rd = rt->getDecl()->getDefinition();
    if (!rd) return true;
    if (rd->isUnion()) {
      if (const FieldDecl* f = sem->getInitializedFieldInUnion()) {
        if (sem->getNumInits() > 0 && !isa<ImplicitValueInitExpr>(sem->getInit(0))) add(f, kWrite);
      }
      return true;
    }
    unsigned i = 0;
    if (const auto* cxx = dyn_cast<CXXRecordDecl>(rd)) i = cxx->getNumBases();
    for (const FieldDecl* f : rd->fields()) {
      if (f->isUnnamedBitfield()) continue;
      if (i >= sem->getNumInits()) break;
      const Expr* init = sem->getInit(i++);
      if (init && !isa<ImplicitValueInitExpr>(init) && !isa<CXXDefaultInitExpr>(init)) add(f, kWrite);
    }
    return true;
  }

  // A record's bytes taken or filled as a whole.
  bool VisitCastExpr(CastExpr* c) {
    const QualType to = c->getType();
    const QualType from = c->getSubExpr()->getType();
    if (to->isDependentType() || from->isDependentType() || !to->isPointerType() || !from->isPointerType()) return true;
    const QualType toPointee = to->getPointeeType();
    const QualType fromPointee = from->getPointeeType();
    const RecordDecl* rd = nullptr;
    QualType bytes;
    if (isBytePointee(toPointee)) {
      rd = recordOf(fromPointee, m_ctx);
      bytes = toPointee;
    } else if (isBytePointee(fromPointee)) {
      rd = recordOf(toPointee, m_ctx);
      bytes = fromPointee;
    }
    if (!rd) return true;
    const CallExpr* call = callTaking(c);
    const FunctionDecl* callee = call ? call->getDirectCallee() : nullptr;
    if (isMemsetCallee(callee) && call->getArg(0)->IgnoreParenCasts() == c->IgnoreParenCasts()) {
      touchAllFields(rd, kReset, 0);
      return true;
    }
    // A pointer to void names the object, it does not take its bytes, unless a byte copy
    // takes it (memcpy and its kind, or a function that takes a byte count beside it: a
    // file reader); a pointer to char or std::byte views the bytes themselves.
    if (isTriviallyCopyable(rd) && (isByteCallee(callee) || takesByteCount(callee) || !bytes.getCanonicalType()->isVoidType())) {
      touchAllFields(rd, kRead | kWrite, 0);
    }
    return true;
  }

  bool takesByteCount(const FunctionDecl* fn) const {
    if (!fn) return false;
    for (const ParmVarDecl* p : fn->parameters()) {
      if (m_ctx.hasSameType(p->getType().getUnqualifiedType(), m_ctx.getSizeType())) return true;
    }
    return false;
  }

  // Calls: every function of the covered folders with a body, and every naming of one.
  bool VisitFunctionDecl(FunctionDecl* fn) {
    if (!fn->doesThisDeclarationHaveABody() || fn->isImplicit() || fn->isDefaulted() || fn->isDeleted()) return true;
    if (fn->isTemplateInstantiation() || fn->getTemplateSpecializationKind() == TSK_ExplicitInstantiationDefinition) return true;
    if (isa<CXXConstructorDecl, CXXDestructorDecl, CXXConversionDecl, CXXDeductionGuideDecl>(fn)) return true;
    if (fn->isOverloadedOperator()) return true;  // called by the language and the library, by no name
    const auto* method = dyn_cast<CXXMethodDecl>(fn);
    if (method && method->getParent()->isLambda()) return true;
    const std::string& file = fileOf(fn->getLocation());
    if (file.empty()) return true;
    const std::string key = functionKey(fn);
    if (key.empty()) return true;
    auto [it, fresh] = m_result.functions.try_emplace(key);
    if (fresh) {
      it->second.name = fn->getQualifiedNameAsString();
      it->second.file = file;
      it->second.line = m_sm.getExpansionLineNumber(fn->getLocation());
    }
    const bool entry = fn->isMain() || (method && method->isVirtual()) ||
                       (fn->getIdentifier() && fn->getName() == "LLVMFuzzerTestOneInput");
    if (entry) it->second.entry = true;
    if (method) {
      for (const CXXMethodDecl* base : method->overridden_methods()) {
        const std::string baseKey = functionKey(base);
        if (!baseKey.empty()) m_result.overrides.emplace(baseKey, key);
      }
    }
    return true;
  }

  bool VisitUnresolvedLookupExpr(UnresolvedLookupExpr* e) {
    for (const NamedDecl* d : e->decls()) nameFunction(d, false);
    return true;
  }

  bool VisitUnresolvedMemberExpr(UnresolvedMemberExpr* e) {
    for (const NamedDecl* d : e->decls()) nameFunction(d, false);
    return true;
  }

  // The begin and end a range-based for calls are implicit code.
  bool VisitCXXForRangeStmt(CXXForRangeStmt* s) {
    for (const DeclStmt* ds : {s->getBeginStmt(), s->getEndStmt()}) {
      const auto* v = ds && ds->isSingleDecl() ? dyn_cast<VarDecl>(ds->getSingleDecl()) : nullptr;
      const Expr* init = v ? v->getInit() : nullptr;
      if (const auto* call = init ? dyn_cast<CallExpr>(init->IgnoreImplicit()) : nullptr) {
        if (const FunctionDecl* fn = call->getDirectCallee()) nameFunction(fn, true);
      }
    }
    return true;
  }

 private:
  // ---- words

  struct Key {
    const NamedDecl* decl = nullptr;  // the word: a variable, a field, or the union holding it
    bool isUnion = false;
  };

  // A member of a class template's instantiation is the template's own member: the
  // template's code reads it, the instantiating code writes it.
  static const ValueDecl* patternOf(const ValueDecl* d) {
    if (const auto* v = dyn_cast<VarDecl>(d)) {
      if (const VarDecl* from = v->getInstantiatedFromStaticDataMember()) return from;
      return d;
    }
    const auto* f = dyn_cast<FieldDecl>(d);
    const auto* owner = f ? dyn_cast<CXXRecordDecl>(f->getParent()) : nullptr;
    const CXXRecordDecl* pattern = owner ? owner->getTemplateInstantiationPattern() : nullptr;
    if (!pattern || pattern == owner || !f->getIdentifier()) return d;
    for (const FieldDecl* pf : pattern->fields()) {
      if (pf->getIdentifier() == f->getIdentifier()) return pf;
    }
    return d;
  }

  Key keyOf(const ValueDecl* d) {
    d = patternOf(d);
    if (const auto* f = dyn_cast<FieldDecl>(d)) {
      const RecordDecl* outerUnion = nullptr;
      for (const DeclContext* dc = f->getParent(); dc; dc = dc->getParent()) {
        const auto* rd = dyn_cast<RecordDecl>(dc);
        if (!rd) break;
        if (rd->isUnion()) outerUnion = rd;
      }
      if (outerUnion) return {outerUnion, true};
    }
    return {d, false};
  }

  bool isWordDecl(const ValueDecl* d) {
    QualType t = d->getType();
    if (t.isNull() || t->isReferenceType() || t->isDependentType()) return false;
    if (m_ctx.getBaseElementType(t).isConstQualified()) return false;
    if (d->isImplicit() || !d->getIdentifier()) return false;
    if (const auto* v = dyn_cast<VarDecl>(d)) {
      if (!v->hasGlobalStorage() || v->isConstexpr() || isa<ParmVarDecl>(v)) return false;
    } else if (const auto* f = dyn_cast<FieldDecl>(d)) {
      if (f->isUnnamedBitfield()) return false;
      if (const auto* cxx = dyn_cast<CXXRecordDecl>(f->getParent()); cxx && cxx->isLambda()) return false;
    } else {
      return false;
    }
    return true;
  }

  // The covered file of a location, "" when it is not the project's own.
  const std::string& fileOf(SourceLocation loc) {
    static const std::string kNone;
    loc = m_sm.getExpansionLoc(loc);
    const FileID id = m_sm.getFileID(loc);
    auto it = m_files.find(id.getHashValue());
    if (it != m_files.end()) return it->second;
    std::string rel;
    if (const FileEntry* fe = m_sm.getFileEntryForID(id)) {
      llvm::SmallString<256> path(fe->tryGetRealPathName());
      if (path.empty()) {
        path = fe->getName();
        llvm::sys::fs::make_absolute(path);
      }
      llvm::sys::path::remove_dots(path, true);
      rel = m_scope.relative(std::string(path));
    }
    return m_files.emplace(id.getHashValue(), rel).first->second;
  }

  std::string displayName(const Key& k) {
    if (!k.isUnion) return k.decl->getQualifiedNameAsString();
    const auto* rd = cast<RecordDecl>(k.decl);
    if (rd->getIdentifier()) return rd->getQualifiedNameAsString();
    // An anonymous union is named by the record holding it and its first member.
    std::string owner;
    for (const DeclContext* dc = rd->getParent(); dc; dc = dc->getParent()) {
      if (const auto* named = dyn_cast<NamedDecl>(dc); named && named->getIdentifier()) {
        owner = named->getQualifiedNameAsString() + "::";
        break;
      }
    }
    std::string first = "?";
    if (!rd->field_empty()) first = rd->field_begin()->getNameAsString();
    return owner + "(union of " + first + ")";
  }

  void declare(const ValueDecl* d) {
    if (isWordDecl(d)) enter(d);
  }

  void add(const ValueDecl* d, unsigned touches) {
    if (!touches || !isWordDecl(d)) return;
    if (Word* w = enter(d)) w->byFunction[currentFunction()] |= touches;
  }

  Word* enter(const ValueDecl* d) {
    const Key k = keyOf(d);
    const Decl* home = k.decl;
    bool atHome = true;
    if (const auto* v = dyn_cast<VarDecl>(k.decl); v && !v->isStaticDataMember()) {
      if (const VarDecl* def = v->getDefinition()) {
        home = def;
      } else {
        home = v->getCanonicalDecl();
        atHome = false;
      }
    } else if (const auto* v2 = dyn_cast<VarDecl>(k.decl)) {
      home = v2->getCanonicalDecl();  // a static member: its declaration in the class
    }
    const std::string& file = fileOf(home->getLocation());
    if (file.empty()) return nullptr;
    llvm::SmallString<128> usr;
    if (index::generateUSRForDecl(k.decl, usr)) return nullptr;
    std::string key(usr.str());
    const NamedDecl* linkageOwner = k.decl;
    if (const auto* f = dyn_cast<FieldDecl>(k.decl)) linkageOwner = f->getParent();
    if (k.isUnion || !linkageOwner->isExternallyVisible()) key = file + "|" + key;
    auto [it, fresh] = m_result.words.try_emplace(key);
    Word& w = it->second;
    if (fresh) {
      if (const auto* v = dyn_cast<VarDecl>(k.decl)) {
        w.isStatic = v->hasGlobalStorage();
        heldRecords(v->getType(), w.holds, 0);
      } else if (const auto* f = dyn_cast<FieldDecl>(k.decl)) {
        w.owner = recordKey(f->getParent());
        heldRecords(f->getType(), w.holds, 0);
      } else if (const auto* u = dyn_cast<RecordDecl>(k.decl)) {
        // A union as one word: its owner is the record that holds it.
        for (const DeclContext* dc = u->getParent(); dc; dc = dc->getParent()) {
          if (const auto* rd = dyn_cast<RecordDecl>(dc); rd && !rd->isUnion()) {
            w.owner = recordKey(rd);
            break;
          }
        }
      }
    }
    if (fresh || (atHome && !w.atHome)) {
      w.name = displayName(k);
      w.file = file;
      w.line = m_sm.getExpansionLineNumber(home->getLocation());
      w.atHome = atHome;
    }
    return &w;
  }

  // ---- lifetimes

  // A record's key: its template's when it is an instantiation, by USR (with its file where
  // it has internal linkage), as its members' owner.
  std::string recordKey(const RecordDecl* rd) {
    if (const auto* cxx = dyn_cast<CXXRecordDecl>(rd)) {
      if (const CXXRecordDecl* pattern = cxx->getTemplateInstantiationPattern()) rd = pattern;
    }
    llvm::SmallString<128> usr;
    if (index::generateUSRForDecl(rd, usr)) return {};
    std::string key(usr.str());
    if (!rd->isExternallyVisible()) key = fileOf(rd->getLocation()) + "|" + key;
    return key;
  }

  // The project's records a value of this type holds: the record and its bases, an array's
  // element, and what a standard template (a container, an optional, an owning pointer)
  // holds for it.
  void heldRecords(QualType t, std::set<std::string>& out, int depth) {
    if (t.isNull() || depth > 6) return;
    t = m_ctx.getBaseElementType(t).getCanonicalType();
    const auto* rt = t->getAs<RecordType>();
    if (!rt) return;
    const RecordDecl* rd = rt->getDecl()->getDefinition();
    if (!rd) return;
    if (inStdNamespace(rd)) {
      if (const auto* specialization = dyn_cast<ClassTemplateSpecializationDecl>(rd)) {
        for (const TemplateArgument& a : specialization->getTemplateArgs().asArray()) {
          if (a.getKind() == TemplateArgument::Type) heldRecords(a.getAsType(), out, depth + 1);
        }
      }
      return;
    }
    if (fileOf(rd->getLocation()).empty()) return;
    if (!out.insert(recordKey(rd)).second) return;
    if (const auto* cxx = dyn_cast<CXXRecordDecl>(rd)) {
      for (const auto& base : cxx->bases()) heldRecords(base.getType(), out, depth + 1);
    }
  }

  // Bytes that say the same thing whenever the value is the same: no pointer, no
  // reference, no hidden table pointer, no padding the copy may leave as it was.
  bool isPlain(QualType t, int depth) {
    if (depth > 8) return false;
    t = m_ctx.getBaseElementType(t).getCanonicalType();
    if (t->isPointerType() || t->isReferenceType() || t->isMemberPointerType() || t->isFunctionType()) return false;
    if (t->isBuiltinType() || t->isEnumeralType()) return true;
    const auto* rt = t->getAs<RecordType>();
    const RecordDecl* rd = rt ? rt->getDecl()->getDefinition() : nullptr;
    if (!rd || rd->isUnion() || rd->isInvalidDecl() || rd->isDependentType() || !isTriviallyCopyable(rd)) return false;
    long long bytes = 0;
    for (const FieldDecl* f : rd->fields()) {
      if (f->isBitField() || !isPlain(f->getType(), depth + 1)) return false;
      bytes += m_ctx.getTypeSizeInChars(f->getType()).getQuantity();
    }
    if (const auto* cxx = dyn_cast<CXXRecordDecl>(rd)) {
      if (cxx->isPolymorphic() || cxx->getNumVBases()) return false;
      for (const auto& base : cxx->bases()) {
        if (!isPlain(base.getType(), depth + 1)) return false;
        if (!base.getType()->getAsCXXRecordDecl()->isEmpty()) bytes += m_ctx.getTypeSizeInChars(base.getType()).getQuantity();
      }
    }
    return bytes == m_ctx.getTypeSizeInChars(t).getQuantity();  // no padding
  }

  // Where the variable's words lie: the variable itself, and every member of a record it
  // holds by value, with its offset. An array's elements and a container's are not placed.
  void placeWords(const VarDecl* v) {
    if (!m_names) m_names = std::make_unique<ASTNameGenerator>(m_ctx);
    const std::string symbol = m_names->getName(v);
    if (symbol.empty()) return;
    const std::string& file = fileOf(v->getLocation());
    if (file.empty()) return;
    const QualType t = v->getType();
    if (t->isIncompleteType()) return;
    if (Word* w = enter(v)) {
      w->places.insert({symbol, file, 0, static_cast<unsigned long long>(m_ctx.getTypeSizeInChars(t).getQuantity()), isPlain(t, 0)});
    }
    if (t->isArrayType()) return;
    placeFields(t, symbol, file, 0, 0);
  }

  void placeFields(QualType t, const std::string& symbol, const std::string& file, unsigned long long at, int depth) {
    if (depth > 8) return;
    const auto* rt = t.getCanonicalType()->getAs<RecordType>();
    const RecordDecl* rd = rt ? rt->getDecl()->getDefinition() : nullptr;
    if (!rd || rd->isInvalidDecl() || rd->isUnion() || inStdNamespace(rd) || fileOf(rd->getLocation()).empty()) return;
    if (rd->isDependentType()) return;
    const ASTRecordLayout& layout = m_ctx.getASTRecordLayout(rd);
    for (const FieldDecl* f : rd->fields()) {
      if (f->isBitField() || f->getType()->isIncompleteType()) continue;
      const unsigned long long offset = at + layout.getFieldOffset(f->getFieldIndex()) / 8;
      const Key k = keyOf(f);
      if (!k.isUnion && isWordDecl(f)) {
        if (Word* w = enter(f)) {
          w->places.insert({symbol, file, offset, static_cast<unsigned long long>(m_ctx.getTypeSizeInChars(f->getType()).getQuantity()),
                            isPlain(f->getType(), 0)});
        }
      }
      if (!f->getType()->isArrayType()) placeFields(f->getType(), symbol, file, offset, depth + 1);
    }
    if (const auto* cxx = dyn_cast<CXXRecordDecl>(rd)) {
      for (const auto& base : cxx->bases()) {
        if (base.isVirtual()) continue;
        const auto* brd = base.getType()->getAsCXXRecordDecl();
        if (!brd || !brd->hasDefinition()) continue;
        placeFields(base.getType(), symbol, file, at + layout.getBaseClassOffset(brd).getQuantity(), depth + 1);
      }
    }
  }

  // ---- functions

  // A function's key: its template's or class template's own member, by USR (with its
  // file where it has internal linkage); "" for one that is no function of the project.
  std::string functionKey(const FunctionDecl* fn) {
    if (const FunctionDecl* pattern = fn->getTemplateInstantiationPattern()) fn = pattern;
    llvm::SmallString<128> usr;
    if (index::generateUSRForDecl(fn, usr)) return {};
    std::string key(usr.str());
    if (!fn->isExternallyVisible()) {
      const FunctionDecl* def = fn->getDefinition();
      key = fileOf((def ? def : fn)->getLocation()) + "|" + key;
    }
    return key;
  }

  // The function whose code is being read: a lambda's body is its enclosing function's.
  const std::string& currentFunction() {
    static const std::string kNone;
    for (auto it = m_fns.rbegin(); it != m_fns.rend(); ++it) {
      const FunctionDecl* fn = *it;
      if (const auto* m = dyn_cast<CXXMethodDecl>(fn); m && m->getParent()->isLambda()) continue;
      auto found = m_keys.find(fn);
      if (found == m_keys.end()) found = m_keys.emplace(fn, functionKey(fn)).first;
      return found->second;
    }
    return kNone;
  }

  // A function named: called by the function being read, or, where its address is taken,
  // by whatever holds the pointer.
  void nameFunction(const NamedDecl* d, bool called) {
    if (const auto* t = dyn_cast<FunctionTemplateDecl>(d)) d = t->getTemplatedDecl();
    const auto* fn = dyn_cast<FunctionDecl>(d);
    if (!fn) return;
    const std::string callee = functionKey(fn);
    if (callee.empty()) return;
    m_result.calls.emplace(called ? currentFunction() : std::string(), callee);
    if (!called) m_result.taken.emplace(currentFunction(), callee);
  }

  // The expression names the callee of a call.
  bool isCallee(const Expr* e) {
    for (int guard = 0; guard < 8; ++guard) {
      const auto ps = parents(e);
      const auto* p = ps.empty() ? nullptr : ps[0].get<Expr>();
      if (!p) return false;
      if (const auto* call = dyn_cast<CallExpr>(p)) return call->getCallee() == e;
      if (!isa<ParenExpr, ImplicitCastExpr>(p)) return false;
      e = p;
    }
    return false;
  }

  void touch(const ValueDecl* d, const Expr* e) {
    if (!isWordDecl(d)) return;
    m_word = d;
    add(d, useOf(e, 0));
    m_word = nullptr;
  }

  // A whole record's fields, and those of the trivially copyable records it holds: a
  // record with a life of its own inside it keeps its own words.
  void touchAllFields(const RecordDecl* rd, unsigned touches, int depth) {
    if (!rd || depth > 8) return;
    auto inner = [&](QualType t) {
      const RecordDecl* r = recordOf(t, m_ctx);
      if (r && isTriviallyCopyable(r)) touchAllFields(r, touches, depth + 1);
    };
    for (const FieldDecl* f : rd->fields()) {
      add(f, touches);
      inner(f->getType());
    }
    if (const auto* cxx = dyn_cast<CXXRecordDecl>(rd)) {
      for (const auto& base : cxx->bases()) inner(base.getType());
    }
  }

  // ---- context

  // A reset-named function resets any word; a constructor or destructor only the members of
  // its own class (another class's constructor that sets a global acts, it does not reset).
  bool inResetOrConstructor() const {
    if (m_fns.empty()) return false;
    const FunctionDecl* fn = m_fns.back();
    if (isa<CXXConstructorDecl>(fn) || isa<CXXDestructorDecl>(fn)) {
      const auto* field = dyn_cast_or_null<FieldDecl>(m_word);
      return field && field->getParent()->getCanonicalDecl() == cast<CXXMethodDecl>(fn)->getParent()->getCanonicalDecl();
    }
    return fn->getIdentifier() && startsWithReset(fn->getNameAsString());
  }

  unsigned writeOf(bool constantValue) const { return constantValue && inResetOrConstructor() ? kReset : kWrite; }

  // An assignment (built in or an operator=) whose value is the right side of another.
  bool isStoredOnward(const Expr* inner) {
    const Expr* e = inner;
    for (int guard = 0; guard < 8; ++guard) {
      const auto ps = parents(e);
      const Expr* p = ps.empty() ? nullptr : ps[0].get<Expr>();
      if (!p) return false;
      if (isa<ParenExpr, ImplicitCastExpr, MaterializeTemporaryExpr, CXXBindTemporaryExpr, ExprWithCleanups>(p)) {
        e = p;
        continue;
      }
      if (const auto* ctor = dyn_cast<CXXConstructExpr>(p); ctor && ctor->getNumArgs() == 1) {
        e = p;  // the value copied into the outer store's argument
        continue;
      }
      if (const auto* outer = dyn_cast<BinaryOperator>(p)) return outer->getOpcode() == BO_Assign && outer->getRHS() == e;
      if (const auto* op = dyn_cast<CXXOperatorCallExpr>(p)) {
        return op->getOperator() == OO_Equal && op->getNumArgs() == 2 && op->getArg(1) == e;
      }
      return false;
    }
    return false;
  }

  bool isConstantValue(const Expr* v) {
    if (!v) return true;
    v = v->IgnoreImplicit()->IgnoreParens();
    // "a = b = 0" stores the constant into both.
    if (const auto* chained = dyn_cast<BinaryOperator>(v); chained && chained->getOpcode() == BO_Assign)
      return isConstantValue(chained->getRHS());
    if (const auto* cleanups = dyn_cast<ExprWithCleanups>(v)) v = cleanups->getSubExpr()->IgnoreImplicit();
    if (const auto* cast = dyn_cast<CXXFunctionalCastExpr>(v)) v = cast->getSubExpr()->IgnoreImplicit();
    if (isa<CXXNullPtrLiteralExpr, GNUNullExpr, ImplicitValueInitExpr, CXXScalarValueInitExpr, StringLiteral>(v)) return true;
    if (const auto* ctor = dyn_cast<CXXConstructExpr>(v)) {
      for (const Expr* a : ctor->arguments()) {
        if (!isConstantValue(a)) return false;
      }
      return true;
    }
    if (const auto* list = dyn_cast<InitListExpr>(v)) {
      for (const Expr* a : list->inits()) {
        if (!isConstantValue(a)) return false;
      }
      return true;
    }
    if (v->isValueDependent() || v->isTypeDependent()) return false;
    return v->isEvaluatable(m_ctx);
  }

  // A value-initialised record: Rec{}, Rec(), {}.
  bool isValueInitialisedRecord(const Expr* v) {
    v = v->IgnoreImplicit()->IgnoreParens();
    if (const auto* cleanups = dyn_cast<ExprWithCleanups>(v)) v = cleanups->getSubExpr()->IgnoreImplicit();
    if (const auto* cast = dyn_cast<CXXFunctionalCastExpr>(v)) v = cast->getSubExpr()->IgnoreImplicit();
    if (const auto* ctor = dyn_cast<CXXConstructExpr>(v)) return ctor->getNumArgs() == 0;
    if (const auto* list = dyn_cast<InitListExpr>(v)) return list->getNumInits() == 0 || isConstantValue(list);
    return false;
  }

  DynTypedNodeList parents(const Stmt* s) { return m_ctx.getParents(*s); }

  // The call that takes this pointer as an argument, through parentheses and casts.
  const CallExpr* callTaking(const Expr* ptr) {
    for (int guard = 0; guard < 8; ++guard) {
      const auto ps = parents(ptr);
      if (ps.empty()) return nullptr;
      const auto* p = ps[0].get<Expr>();
      if (!p) return nullptr;
      if (isa<ParenExpr, ImplicitCastExpr, ExplicitCastExpr>(p)) {
        ptr = p;
        continue;
      }
      if (const auto* call = dyn_cast<CallExpr>(p); call && argumentIndex(call, ptr) >= 0) return call;
      return nullptr;
    }
    return nullptr;
  }

  // How the reference or value bound to a parameter of this type uses the argument.
  static unsigned parameterUse(QualType param) {
    if (param->isReferenceType()) {
      const QualType pointee = param->getPointeeType();
      return param->isLValueReferenceType() && pointee.isConstQualified() ? kRead : kRead | kWrite;
    }
    return kRead;
  }

  static int argumentIndex(const CallExpr* call, const Expr* e) {
    for (unsigned i = 0; i < call->getNumArgs(); ++i) {
      if (call->getArg(i) == e) return static_cast<int>(i);
    }
    return -1;
  }

  // The word is the object of a member function call.
  unsigned objectUse(const CallExpr* call, const CXXMethodDecl* method, int depth) {
    if (method->isStatic()) return 0;
    if (method->isConst()) return kRead;
    if (method->getOverloadedOperator() == OO_Equal || method->isCopyAssignmentOperator() || method->isMoveAssignmentOperator()) {
      const Expr* rhs = nullptr;
      if (const auto* op = dyn_cast<CXXOperatorCallExpr>(call); op && op->getNumArgs() > 1) rhs = op->getArg(1);
      if (const auto* mc = dyn_cast<CXXMemberCallExpr>(call); mc && mc->getNumArgs() > 0) rhs = mc->getArg(0);
      const bool valueInit = rhs && isValueInitialisedRecord(rhs);
      if (valueInit) touchAllFields(method->getParent(), kReset, 0);
      // In "a = b = x" the outer store takes the value stored, whatever b's operator=.
      if (isStoredOnward(call)) return writeOf(valueInit || (rhs && isConstantValue(rhs))) | kWhole;
      return writeOf(valueInit || (rhs && isConstantValue(rhs))) | kWhole | (useOf(call, depth + 1) & kRead);
    }
    if (!inStdNamespace(method->getParent())) return kRead | kWrite;
    bool constantArgs = true;
    for (unsigned i = isa<CXXOperatorCallExpr>(call) ? 1 : 0; i < call->getNumArgs(); ++i) {
      constantArgs = constantArgs && isConstantValue(call->getArg(i));
    }
    const QualType result = method->getReturnType();
    // A container emptied or refilled, an owning pointer replaced: nothing it held stays.
    unsigned whole = 0;
    if (method->getIdentifier()) {
      const auto name = method->getName();
      if (name == "clear" || name == "assign" || name == "reset" || name == "fill" || name == "swap") whole = kWhole;
    }
    const unsigned resultUse = useOf(call, depth + 1);
    if (result->isReferenceType() || result->isPointerType()) {
      // operator[], at, front, back, data: the element is used as the result is.
      return resultUse ? resultUse & ~kWhole : writeOf(constantArgs);
    }
    return writeOf(constantArgs) | whole | (result->isVoidType() || !resultUse ? 0u : unsigned(kRead));
  }

  // The word's address (or an array's decay) is this pointer.
  unsigned pointerUse(const Expr* ptr, int depth) {
    if (depth > 40) return kRead | kWrite;
    const auto ps = parents(ptr);
    if (ps.empty()) return 0;
    const auto* p = ps[0].get<Stmt>();
    if (!p) return sinkOf(ptr);
    if (isa<ParenExpr>(p) || isa<ImplicitCastExpr>(p) || (isa<ExplicitCastExpr>(p) && cast<Expr>(p)->getType()->isPointerType())) {
      return pointerUse(cast<Expr>(p), depth + 1);
    }
    if (const auto* sub = dyn_cast<ArraySubscriptExpr>(p)) return sub->getBase() == ptr ? useOf(sub, depth + 1) & ~kWhole : kRead;
    if (const auto* u = dyn_cast<UnaryOperator>(p)) {
      if (u->getOpcode() == UO_Deref) return useOf(u, depth + 1);
      return kRead;
    }
    if (const auto* me = dyn_cast<MemberExpr>(p)) return me->isArrow() ? useOf(me, depth + 1) & ~kWhole : kRead;
    if (const auto* b = dyn_cast<BinaryOperator>(p)) {
      if (b->isAdditiveOp()) return b->getType()->isPointerType() ? pointerUse(b, depth + 1) & ~kWhole : 0;
      if (b->isComparisonOp()) return 0;
      if (b->isAssignmentOp() && b->getRHS() == ptr) return sinkOf(ptr);
      return kRead;
    }
    if (const auto* call = dyn_cast<CallExpr>(p)) {
      const int i = argumentIndex(call, ptr);
      if (i == 0 && isMemsetCallee(call->getDirectCallee())) return kReset | kWhole;
      if (const FunctionDecl* fn = call->getDirectCallee(); fn && i >= 0 && !isa<CXXOperatorCallExpr>(call) &&
                                                             static_cast<unsigned>(i) >= fn->getNumParams() && fn->isVariadic()) {
        return kRead;
      }
      return sinkOf(ptr);
    }
    return sinkOf(ptr);
  }

  // The pointer goes somewhere the check does not follow: it reads through a pointer to
  // const, and may also write through any other.
  static unsigned sinkOf(const Expr* ptr) {
    const QualType t = ptr->getType();
    if (t->isPointerType() && t->getPointeeType().isConstQualified()) return kRead;
    return kRead | kWrite;
  }

  // How the expression e, an lvalue that is the word or a part of it, is used.
  unsigned useOf(const Expr* e, int depth) {
    if (depth > 40) return kRead | kWrite;
    const auto ps = parents(e);
    if (ps.empty()) return 0;  // inside a type: decltype
    for (const auto& node : ps) {
      if (const auto* range = node.get<CXXForRangeStmt>(); range && range->getRangeInit() == e) {
        const VarDecl* loop = range->getLoopVariable();
        const QualType t = loop ? loop->getType() : QualType();
        return !t.isNull() && t->isReferenceType() && !t->getPointeeType().isConstQualified() ? kRead | kWrite : kRead;
      }
    }
    const DynTypedNode& node = ps[0];
    if (const auto* vd = node.get<VarDecl>()) {
      if (vd->isImplicit()) {
        // The range of a range-based for: found through the statement.
        for (const auto& up : m_ctx.getParents(*vd)) {
          if (const auto* ds = up.get<DeclStmt>()) {
            for (const auto& up2 : parents(ds)) {
              if (const auto* range = up2.get<CXXForRangeStmt>()) {
                const VarDecl* loop = range->getLoopVariable();
                const QualType t = loop ? loop->getType() : QualType();
                return !t.isNull() && t->isReferenceType() && !t->getPointeeType().isConstQualified() ? kRead | kWrite : kRead;
              }
            }
          }
        }
      }
      return parameterUse(vd->getType());
    }
    if (node.get<FieldDecl>()) return kRead;
    if (const auto* init = node.get<CXXCtorInitializer>()) {
      const FieldDecl* f = init->getAnyMember();
      return f ? parameterUse(f->getType()) : kRead;
    }
    const auto* p = node.get<Stmt>();
    if (!p) return kRead | kWrite;

    if (isa<ParenExpr, ExprWithCleanups, ConstantExpr>(p)) return useOf(cast<Expr>(p), depth + 1);
    if (const auto* ic = dyn_cast<ImplicitCastExpr>(p)) {
      switch (ic->getCastKind()) {
        case CK_LValueToRValue:
          return kRead;
        case CK_NoOp:
        case CK_DerivedToBase:
        case CK_UncheckedDerivedToBase:
        case CK_BaseToDerived:
          return useOf(ic, depth + 1);
        case CK_ArrayToPointerDecay:
          return pointerUse(ic, depth + 1);
        default:
          return kRead;
      }
    }
    if (const auto* ec = dyn_cast<ExplicitCastExpr>(p)) {
      if (ec->getCastKind() == CK_ToVoid) return 0;
      if (ec->getCastKind() == CK_ArrayToPointerDecay) return pointerUse(ec, depth + 1);
      if (ec->isGLValue()) return useOf(ec, depth + 1);
      return kRead;
    }
    if (const auto* me = dyn_cast<MemberExpr>(p)) {
      if (me->getBase() != e) return kRead;
      if (const auto* method = dyn_cast<CXXMethodDecl>(me->getMemberDecl())) {
        for (const auto& up : parents(me)) {
          if (const auto* call = up.get<CXXMemberCallExpr>(); call && call->getCallee() == me) return objectUse(call, method, depth + 1);
        }
        return kRead | kWrite;  // a bound member taken, not called
      }
      if (isa<VarDecl>(me->getMemberDecl())) return 0;  // a static member named through an object
      return me->isArrow() ? kRead : useOf(me, depth + 1) & ~kWhole;
    }
    if (const auto* sub = dyn_cast<ArraySubscriptExpr>(p)) return sub->getBase() == e ? useOf(sub, depth + 1) & ~kWhole : kRead;
    if (const auto* u = dyn_cast<UnaryOperator>(p)) {
      switch (u->getOpcode()) {
        case UO_AddrOf:
          return pointerUse(u, depth + 1);
        case UO_PreInc:
        case UO_PreDec:
        case UO_PostInc:
        case UO_PostDec:
          return kWrite | (useOf(u, depth + 1) & kRead);
        case UO_Extension:
          return useOf(u, depth + 1);
        default:
          return kRead;
      }
    }
    if (const auto* b = dyn_cast<BinaryOperator>(p)) {
      if (b->getOpcode() == BO_Comma) return b->getLHS() == e ? 0 : useOf(b, depth + 1);
      if (b->isAssignmentOp() && b->getLHS() == e) {
        const unsigned w = b->getOpcode() == BO_Assign ? writeOf(isConstantValue(b->getRHS())) | kWhole : kWrite;
        // In "a = b = 0" the outer store takes the value stored, not b's: b is only written.
        if (b->getOpcode() == BO_Assign && isStoredOnward(b)) return w;
        return w | (useOf(b, depth + 1) & kRead);
      }
      return kRead;
    }
    if (const auto* co = dyn_cast<AbstractConditionalOperator>(p)) {
      if (co->getCond() == e) return kRead;
      return co->isGLValue() ? useOf(co, depth + 1) : kRead;
    }
    if (const auto* op = dyn_cast<CXXOperatorCallExpr>(p)) {
      const int i = argumentIndex(op, e);
      const auto* method = dyn_cast_or_null<CXXMethodDecl>(op->getDirectCallee());
      if (i == 0 && method) return objectUse(op, method, depth);
      if (const FunctionDecl* fn = op->getDirectCallee(); fn && i >= 0) {
        const unsigned pi = method ? i - 1 : i;
        if (pi < fn->getNumParams()) return parameterUse(fn->getParamDecl(pi)->getType());
      }
      return kRead | kWrite;
    }
    if (const auto* call = dyn_cast<CallExpr>(p)) {
      const int i = argumentIndex(call, e);
      if (i < 0) return kRead;  // the callee: a function pointer or object called
      const FunctionDecl* fn = call->getDirectCallee();
      if (fn && static_cast<unsigned>(i) < fn->getNumParams()) return parameterUse(fn->getParamDecl(i)->getType());
      if (fn && fn->isVariadic()) return kRead;
      if (const auto* proto = call->getCallee()->getType()->getPointeeOrArrayElementType()->getAs<FunctionProtoType>();
          proto && static_cast<unsigned>(i) < proto->getNumParams()) {
        return parameterUse(proto->getParamType(i));
      }
      return kRead | kWrite;
    }
    if (const auto* ctor = dyn_cast<CXXConstructExpr>(p)) {
      const CXXConstructorDecl* c = ctor->getConstructor();
      for (unsigned i = 0; i < ctor->getNumArgs(); ++i) {
        if (ctor->getArg(i) == e) return i < c->getNumParams() ? parameterUse(c->getParamDecl(i)->getType()) : kRead;
      }
      return kRead;
    }
    if (isa<ReturnStmt>(p)) {
      if (!m_fns.empty() && m_fns.back()->getReturnType()->isReferenceType() &&
          m_fns.back()->getReturnType()->getPointeeType().isConstQualified()) {
        return kRead;
      }
      return kRead | kWrite;  // a reference to it handed out
    }
    if (isa<UnaryExprOrTypeTraitExpr, CXXTypeidExpr, CXXNoexceptExpr>(p)) return 0;
    if (isa<CompoundStmt, CaseStmt, DefaultStmt, LabelStmt, AttributedStmt>(p)) return 0;
    if (const auto* s = dyn_cast<IfStmt>(p)) return s->getCond() == e ? kRead : 0;
    if (const auto* s = dyn_cast<WhileStmt>(p)) return s->getCond() == e ? kRead : 0;
    if (const auto* s = dyn_cast<DoStmt>(p)) return s->getCond() == e ? kRead : 0;
    if (const auto* s = dyn_cast<ForStmt>(p)) return s->getCond() == e ? kRead : 0;
    if (isa<InitListExpr, SwitchStmt, CXXThrowExpr, LambdaExpr, CXXStdInitializerListExpr, MaterializeTemporaryExpr>(p)) {
      return kRead;
    }
    return kRead | kWrite;
  }

  ASTContext& m_ctx;
  SourceManager& m_sm;
  const Scope& m_scope;
  ScanResult& m_result;
  std::vector<const FunctionDecl*> m_fns;
  std::unordered_map<const FunctionDecl*, std::string> m_keys;
  const ValueDecl* m_word = nullptr;  // the word whose use is being classified
  std::unique_ptr<ASTNameGenerator> m_names;
  std::unordered_map<unsigned, std::string> m_files;
};

class Consumer : public ASTConsumer {
 public:
  Consumer(const Scope& scope, ScanResult& out) : m_scope(scope), m_out(out) {}

  // The standard library's and other libraries' function bodies are never looked at: the
  // parser skips them, which saves most of a unit's time.
  bool shouldSkipFunctionBody(Decl* d) override {
    const SourceManager& sm = d->getASTContext().getSourceManager();
    return sm.isInSystemHeader(sm.getExpansionLoc(d->getLocation()));
  }

  void HandleTranslationUnit(ASTContext& ctx) override {
    const SourceManager& sm = ctx.getSourceManager();
    std::vector<Decl*> own;
    for (Decl* d : ctx.getTranslationUnitDecl()->decls()) {
      const SourceLocation loc = sm.getExpansionLoc(d->getLocation());
      if (loc.isValid() && !sm.isInSystemHeader(loc)) own.push_back(d);
    }
    ctx.setTraversalScope(own);
    Scanner scanner(ctx, m_scope, m_out);
    scanner.TraverseAST(ctx);
  }

 private:
  const Scope& m_scope;
  ScanResult& m_out;
};

class Action : public ASTFrontendAction {
 public:
  Action(const Scope& scope, ScanResult& out) : m_scope(scope), m_out(out) {}

 protected:
  std::unique_ptr<ASTConsumer> CreateASTConsumer(CompilerInstance& ci, llvm::StringRef) override {
    ci.getFrontendOpts().SkipFunctionBodies = true;
    return std::make_unique<Consumer>(m_scope, m_out);
  }

 private:
  const Scope& m_scope;
  ScanResult& m_out;
};

class Factory : public tooling::FrontendActionFactory {
 public:
  Factory(const Scope& scope, ScanResult& out) : m_scope(scope), m_out(out) {}
  std::unique_ptr<FrontendAction> create() override { return std::make_unique<Action>(m_scope, m_out); }

 private:
  const Scope& m_scope;
  ScanResult& m_out;
};

class ErrorLog : public DiagnosticConsumer {
 public:
  explicit ErrorLog(std::vector<std::string>& out) : m_out(out) {}
  void HandleDiagnostic(DiagnosticsEngine::Level level, const Diagnostic& info) override {
    DiagnosticConsumer::HandleDiagnostic(level, info);
    if (level < DiagnosticsEngine::Error || m_out.size() >= 5) return;
    llvm::SmallString<256> text;
    info.FormatDiagnostic(text);
    std::string where;
    if (info.hasSourceManager() && info.getLocation().isValid()) {
      where = info.getLocation().printToString(info.getSourceManager()) + ": ";
    }
    m_out.push_back(where + std::string(text));
  }

 private:
  std::vector<std::string>& m_out;
};

class OneCommand : public tooling::CompilationDatabase {
 public:
  explicit OneCommand(tooling::CompileCommand command) : m_command(std::move(command)) {}
  std::vector<tooling::CompileCommand> getCompileCommands(llvm::StringRef) const override { return {m_command}; }

 private:
  tooling::CompileCommand m_command;
};

// The build's flags, with warnings off. A precompiled header the build has made is read as
// the compiler reads it (the same version wrote it); one not made yet is left out, and the
// unit parses the headers itself.
tooling::CommandLineArguments adjust(const tooling::CommandLineArguments& in, const std::string& resourceDir) {
  tooling::CommandLineArguments out;
  bool pchMissing = false;
  for (size_t i = 0; i + 3 < in.size(); ++i) {
    if (in[i] == "-Xclang" && in[i + 1] == "-include-pch" && !llvm::sys::fs::exists(in[i + 3])) pchMissing = true;
  }
  for (size_t i = 0; i < in.size(); ++i) {
    const std::string& a = in[i];
    if (pchMissing && a == "-Xclang" && i + 1 < in.size() && (in[i + 1] == "-include-pch" || in[i + 1] == "-include")) {
      i += 3;  // -Xclang -include-pch -Xclang FILE
      continue;
    }
    if (a.rfind("-Werror", 0) == 0 || a == "-Winvalid-pch") continue;
    out.push_back(a);
  }
  out.push_back("-w");
  if (!resourceDir.empty()) out.push_back("-resource-dir=" + resourceDir);
  return out;
}

}  // namespace

ScanResult scanUnit(const tooling::CompileCommand& command, const Scope& scope, const std::string& resourceDir) {
  ScanResult result;
  OneCommand db(command);
  tooling::ClangTool tool(db, {command.Filename});
  tool.appendArgumentsAdjuster(
      [&resourceDir](const tooling::CommandLineArguments& args, llvm::StringRef) { return adjust(args, resourceDir); });
  ErrorLog errors(result.errors);
  tool.setDiagnosticConsumer(&errors);
  Factory factory(scope, result);
  if (tool.run(&factory) != 0 && result.errors.empty()) result.errors.push_back(command.Filename + ": the unit did not parse");
  return result;
}

}  // namespace wordcheck
