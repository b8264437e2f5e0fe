#pragma once
// The run-time text registry that the main window creates and deletes.

#include <map>
#include <string>

class TextResourceManager {
public:
    virtual bool isReady() const = 0;
    // The UI text of id (or "ID:" and the id); the registry itself is not consulted.
    virtual std::string getText(const std::string& id) const = 0;
    virtual bool hasText(const std::string& id) const = 0;
    // Stores text under id; an id that is already present stops the program.
    virtual void addText(const std::string& id, const std::string& text) = 0;
    virtual const std::map<std::string, std::string>& getStringTable() const = 0;
    virtual ~TextResourceManager() = default;

    // A new, empty registry owned by the caller.
    static TextResourceManager* newInstance();
};

class TextResourceManagerImpl : public TextResourceManager {
public:
    bool isReady() const override;
    std::string getText(const std::string& id) const override;
    bool hasText(const std::string& id) const override;
    void addText(const std::string& id, const std::string& text) override;
    const std::map<std::string, std::string>& getStringTable() const override;

private:
    std::map<std::string, std::string> stringTable_;
};

extern TextResourceManager* gTextResourceManager;
