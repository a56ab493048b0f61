#include "DesignHistory.h"

#include <QSet>

#include <algorithm>
#include <optional>

#include <vector>

namespace {

void addPictures(const CardDesign::Snapshot& s, std::vector<const QImage*>& pictures) {
    pictures.push_back(&s.onePointPicture);
    pictures.push_back(&s.surface.picture());
    pictures.push_back(&s.surface.image());
    pictures.push_back(&s.surface.master());
}

// Whether two designs hold the very same pictures (by cache key, so a copy that shares
// its pixels counts as the same).
bool samePictures(const CardDesign::Snapshot& a, const CardDesign::Snapshot& b) {
    std::vector<const QImage*> first, second;
    addPictures(a, first);
    addPictures(b, second);
    return std::equal(
        first.begin(), first.end(), second.begin(), second.end(),
        [](const QImage* x, const QImage* y) { return x->cacheKey() == y->cacheKey(); });
}

} // namespace

DesignHistory::DesignHistory(CardDesign& design, QObject* parent)
    : QObject(parent)
    , m_design(design)
    , m_stack(std::make_unique<QUndoStack>())
    , m_origin{design.snapshot(), QString()}
    , m_baseline(m_origin.design) {
    m_stack->setUndoLimit(undoLimit);
    connect(&design, &CardDesign::changed, this, &DesignHistory::onDesignChanged);
    connect(m_stack.get(), &QUndoStack::cleanChanged, this, &DesignHistory::titleChanged);
    // Merging and dropping the oldest step change neither name; every other move does.
    connect(m_stack.get(), &QUndoStack::indexChanged, this, &DesignHistory::stepsChanged);
}

DesignHistory::~DesignHistory() = default;

DesignHistory::Step::Step(DesignHistory& history)
    : m_history(history) {
    // A run of typing before it is a step of its own; other changes made while the same
    // event is handled (the box's state before its tick rule) belong to it.
    if (m_history.m_depth == 0 && m_history.m_nextKey.kind >= 0)
        m_history.commit();
    ++m_history.m_depth;
}

DesignHistory::Step::Step(DesignHistory& history, StepName name)
    : Step(history) {
    if (m_history.m_depth == 1)
        m_history.m_nextName = name;
    else
        m_history.nameNext(name);
}

DesignHistory::Step::~Step() {
    if (--m_history.m_depth == 0)
        m_history.commit();
}

void DesignHistory::mergeNext(Merge kind, int index, StepName name) {
    if (m_depth > 0 || m_restoring) {
        nameNext(name);
        return;
    }
    // Changes made before, of another kind or to another item, are a step of their own.
    if (m_nextKey.kind != int(kind) || m_nextKey.index != index || m_nextKey.run != m_run)
        commit();
    m_nextKey = {int(kind), index, m_run};
    m_nextName = name;
}

void DesignHistory::nameNext(StepName name) {
    if (m_restoring)
        return;
    if (m_depth > 0) {
        if (!m_nextName)
            m_nextName = name;
        return;
    }
    m_nextName = name;
    // A name given for a change that does not come must not name a later one.
    scheduleCommit();
}

void DesignHistory::breakMerge() {
    commit();
    ++m_run;
}

void DesignHistory::onDesignChanged() {
    if (m_restoring || m_depth > 0)
        return;
    scheduleCommit();
}

void DesignHistory::scheduleCommit() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_scheduled)
                commit();
        },
        Qt::QueuedConnection);
}

void DesignHistory::commit() {
    m_scheduled = false;
    if (m_depth > 0 || m_restoring)
        return;
    const DesignStep::MergeKey key = m_nextKey;
    m_nextKey = DesignStep::MergeKey();
    const StepName name = m_nextName.value_or(StepName::Change);
    m_nextName.reset();
    CardDesign::Snapshot now = m_design.snapshot();
    const bool clean = m_cleanAfterCommit;
    m_cleanAfterCommit = false;
    if (!now.sameAs(m_baseline) || m_name != m_baselineName) {
        // Only a step that takes a picture in or lets one go changes what the history alone
        // holds: typing, nudging and dragging need no walk over every step.
        const bool picturesMoved = !samePictures(m_baseline, now);
        // The start is kept only where no step ended there.
        std::unique_ptr<DesignStep::State> before;
        if (m_offSteps)
            before = std::make_unique<DesignStep::State>(
                DesignStep::State{std::move(m_baseline), m_baselineName});
        auto* step =
            new DesignStep(*this, {now, m_name}, std::move(before), key, stepnames::text(name));
        m_baseline = std::move(now);
        m_baselineName = m_name;
        m_offSteps = false;
        // QUndoStack drops the oldest step by itself beyond its limit; the state that step
        // left is then where the history starts.
        std::optional<DesignStep::State> dropped;
        if (m_stack->index() >= m_stack->undoLimit())
            dropped = this->step(0)->after();
        m_merged = false;
        m_stack->push(step);
        // The push sets m_merged through DesignStep::mergeWith.
        // cppcheck-suppress knownConditionTrueFalse
        if (dropped && !m_merged)
            m_origin = std::move(*dropped);
        if (picturesMoved)
            trimToBudget();
        // Nothing folds into a step that does not merge.
        if (key.kind < 0)
            ++m_run;
    }
    if (clean)
        m_stack->setClean();
}

void DesignHistory::absorb() {
    m_scheduled = false;
    m_nextKey = DesignStep::MergeKey();
    // Inside a Step the name belongs to the command, which goes on.
    if (m_depth == 0)
        m_nextName.reset();
    m_baseline = m_design.snapshot();
    m_baselineName = m_name;
    const DesignStep::State& current = currentState();
    m_offSteps = !(m_baseline.sameAs(current.design) && m_baselineName == current.name);
}

void DesignHistory::clear() {
    absorb();
    m_stack->clear();
    m_origin = {m_baseline, m_baselineName};
    m_offSteps = false;
    ++m_run;
    Q_EMIT titleChanged();
}

void DesignHistory::undo() {
    if (m_depth > 0)
        return;
    commit();
    m_stack->undo();
}

void DesignHistory::redo() {
    if (m_depth > 0)
        return;
    commit();
    m_stack->redo();
}

bool DesignHistory::canUndo() const {
    return m_stack->canUndo();
}

bool DesignHistory::canRedo() const {
    return m_stack->canRedo();
}

QString DesignHistory::undoName() const {
    return m_stack->undoText();
}

QString DesignHistory::redoName() const {
    return m_stack->redoText();
}

int DesignHistory::heldSnapshots() const {
    int held = 1 + m_stack->count();
    for (int i = 0; i < m_stack->count(); ++i)
        held += step(i)->ownBefore() ? 1 : 0;
    return held;
}

const DesignStep* DesignHistory::step(int index) const {
    return static_cast<const DesignStep*>(m_stack->command(index));
}

const DesignStep::State& DesignHistory::currentState() const {
    const int index = m_stack->index();
    return index > 0 ? step(index - 1)->after() : m_origin;
}

const DesignStep::State& DesignHistory::stateBefore(int index) const {
    if (const DesignStep::State* own = step(index)->ownBefore())
        return *own;
    return index > 0 ? step(index - 1)->after() : m_origin;
}

const DesignStep::State& DesignHistory::stateBefore(const DesignStep& step) const {
    // The step undone or merged into is the one below the stack's index: looked at first.
    const int count = m_stack->count();
    const int below = m_stack->index() - 1;
    if (below >= 0 && below < count && m_stack->command(below) == &step)
        return stateBefore(below);
    for (int i = count - 1; i >= 0; --i)
        if (m_stack->command(i) == &step)
            return stateBefore(i);
    // Not on the stack: a step is only ever undone or merged while it is.
    Q_ASSERT(false);
    return m_origin;
}

void DesignHistory::markSaved(const QString& name) {
    const bool renamed = name != m_name;
    m_name = name;
    absorb();
    m_stack->setClean();
    if (renamed)
        Q_EMIT titleChanged();
}

void DesignHistory::setName(const QString& name, bool clean) {
    const bool renamed = name != m_name;
    m_name = name;
    m_cleanAfterCommit = clean;
    if (m_depth == 0)
        commit();
    if (renamed)
        Q_EMIT titleChanged();
}

bool DesignHistory::isModified() const {
    return !m_stack->isClean();
}

void DesignHistory::putBack(const DesignStep::State& state) {
    m_restoring = true;
    m_design.restore(state.design);
    m_restoring = false;
    m_scheduled = false;
    m_nextKey = DesignStep::MergeKey();
    m_nextName.reset();
    // Whatever a view did while it followed is part of the design put back, and so the
    // start of the next step.
    m_baseline = m_design.snapshot();
    m_offSteps = !m_baseline.sameAs(state.design);
    ++m_run;
    const bool renamed = state.name != m_name;
    m_name = state.name;
    m_baselineName = state.name;
    if (renamed)
        Q_EMIT titleChanged();
    Q_EMIT restored();
}

int DesignHistory::oldestWithinBudget(qint64* bytes) const {
    // Newest first: a picture counts once, with the newest step that holds it, and not
    // at all while the design has it.
    QSet<qint64> seen;
    std::vector<const QImage*> pictures;
    // Held here: the list points into it.
    const CardDesign::Snapshot now = m_design.snapshot();
    addPictures(now, pictures);
    for (const QImage* picture : pictures)
        seen.insert(picture->cacheKey());
    qint64 total = 0;
    int oldest = 0;
    for (int i = m_stack->count() - 1; i >= 0; --i) {
        // A step counts the state it starts from too: kept, it keeps that state.
        pictures.clear();
        addPictures(stateBefore(i).design, pictures);
        addPictures(step(i)->after().design, pictures);
        qint64 own = 0;
        for (const QImage* picture : pictures) {
            if (picture->isNull() || seen.contains(picture->cacheKey()))
                continue;
            seen.insert(picture->cacheKey());
            own += picture->sizeInBytes();
        }
        if (total + own > m_pictureBudget && oldest == 0 && i < m_stack->count() - 1)
            oldest = i + 1;
        total += own;
    }
    if (bytes)
        *bytes = total;
    return oldest;
}

qint64 DesignHistory::pictureBytes() const {
    qint64 bytes = 0;
    oldestWithinBudget(&bytes);
    return bytes;
}

void DesignHistory::setPictureBudget(qint64 bytes) {
    m_pictureBudget = bytes;
    trimToBudget();
}

void DesignHistory::trimToBudget() {
    // The newest step always stays, however large.
    if (const int first = oldestWithinBudget(nullptr); first > 0)
        rebuildFrom(first);
}

void DesignHistory::rebuildFrom(int first) {
    // QUndoStack drops its oldest commands only by count, so the steps kept are moved
    // onto a fresh stack. They are all done (a push comes last), so none is redone.
    struct Kept {
        DesignStep::State after;
        std::unique_ptr<DesignStep::State> before;
        DesignStep::MergeKey key;
        QString text;
    };
    DesignStep::State origin = stateBefore(first);
    std::vector<Kept> kept;
    const int count = m_stack->count();
    for (int i = first; i < count; ++i) {
        const DesignStep* s = step(i);
        // The first kept step starts from the new origin.
        kept.push_back({s->after(),
                        i > first && s->ownBefore()
                            ? std::make_unique<DesignStep::State>(*s->ownBefore())
                            : nullptr,
                        s->key(), s->text()});
    }
    const int clean = m_stack->cleanIndex() - first;
    m_stack->clear();
    m_origin = std::move(origin);
    if (clean != 0)
        m_stack->resetClean();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        Kept& k = kept[i];
        // Only the newest step may still take the next one in.
        const DesignStep::MergeKey key = i + 1 == kept.size() ? k.key : DesignStep::MergeKey();
        m_stack->push(new DesignStep(*this, std::move(k.after), std::move(k.before), key, k.text));
        if (int(i) + 1 == clean)
            m_stack->setClean();
    }
}
