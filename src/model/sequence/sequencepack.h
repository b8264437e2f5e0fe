#pragma once
// A sequence pack: one file of the project holding named sequences, keyed and written in
// byte-wise order of their names.
//
//   <KelvoraSequencePack version="2.00.00" editorVersion="...">
//     <name>..</name> <exportPath/>
//     <sequenceList>
//       <sequence><name>intro</name><index>0</index><type>LAST</type>
//         <list><value><refAnimePack>hero</refAnimePack><refAnime>walk</refAnime>
//               <repeatCount>2</repeatCount></value></list></sequence>
//     </sequenceList>
//   </KelvoraSequencePack>

#include "model/object/fileobject.h"

#include <map>
#include <string>

class KvSequence;

class KvSequencePack : public KvFileObject {
public:
    // The highest index getUniqueSequenceIndex hands out.
    static constexpr int kMaxSequenceIndex = 999998;
    static constexpr int kMaxSequenceNameLength = 128;

    KvSequencePack();
    KvSequencePack(const KvSequencePack&) = delete;
    KvSequencePack& operator=(const KvSequencePack&) = delete;
    // Destroys every sequence.
    ~KvSequencePack() override;

    // Cleaning the pack cleans all its sequences.
    void onChangeDirty(bool dirty) override;
    // The path in the project's relative form; a relative one is taken from the project folder.
    std::string projRelPath() const override;
    std::string getDefaultFileExtension() const override;
    std::string getFileFilter() const override;
    bool serialize_(KvXmlOArchive& ar) override;
    // False, silently, when the root is not a sequence pack.
    bool deserialize_(KvXmlIArchive& ar) override;
    // The file object part and "sequenceList", into the current element.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    // Keeps the sequences already there; a read one whose name is taken is dropped. False
    // when a sequence could not be read; those read stay.
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    // "kvqe" and "Sequence files (*.kvqe)".
    static std::string defaultFileExtension();
    static std::string fileFilter();

    const std::map<std::string, KvSequence*>& sequences() const { return sequences_; }
    KvSequence* sequence(const std::string& name) const;
    // Enters seq under its name unless the name is taken; the pack then owns it.
    void addSequence(KvSequence* seq);
    // A new sequence with a free name from name ("sequence_1" and on for an empty one) and a
    // free index from index upward; owned by the caller unless added.
    KvSequence* createSequence(const std::string& name, int index, bool add);
    // Takes seq's entry out, destroying it or only marking it deleting for an undo to keep.
    // Returns the sequence before it in name order, the new first one, or null when none
    // is left.
    KvSequence* deleteSequence(KvSequence* seq, bool destroy);
    // seq takes over source's content and is entered again under its (new) name.
    void updateSequence(KvSequence* seq, const KvSequence& source);
    // False, with a free name in suggestion, when newName is a key (seq's own name too).
    bool changeSequenceName(KvSequence* seq, const std::string& newName,
                            std::string* suggestion);
    // A name no other sequence has; except is a name that does not count as taken.
    std::string getUniqueSequenceName(const std::string& name, bool alwaysNumber,
                                      const std::string& except) const;
    // start when no other sequence than the one with ownIndex uses it, else the nearest free
    // index below (downward, down to 0) or above (up to kMaxSequenceIndex).
    int getUniqueSequenceIndex(int start, int ownIndex, bool downward) const;
    // The repair step after every load; sequences need none.
    void correctInvalidData(bool* changed);

    // Always a pack, owned by the caller; one whose file failed to load is missing and clean.
    static KvSequencePack* createFromFile(const std::string& path, const KvFileIoOption& option);
    // Outside a project: reads any root without a version check, and writes a file.
    bool loadFromFileIndependently(const std::string& path);
    bool saveToFileIndependently(const std::string& path);

private:
    void writeRoot_(KvXmlOArchive& ar);
    std::map<std::string, KvSequence*>::iterator find_(KvSequence* seq);

    std::map<std::string, KvSequence*> sequences_;
};
