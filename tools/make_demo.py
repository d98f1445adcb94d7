#!/usr/bin/env python3
"""Writes the demo topics in demo/: a settings file and six question files in the
six-line format (question, answers A to D, the correct letter), CR LF between
lines and one Ctrl-Z at the end, as the editor saves them. Anything else in demo/
is removed, so the folder is exactly what this script describes."""
import pathlib

TOPICS = {
    "MATH": [
        ("What is 7 x 8?", "54", "56", "58", "64", "B"),
        ("What is the square root of 144?", "11", "12", "13", "14", "B"),
        ("Which of these numbers is prime?", "21", "27", "29", "33", "C"),
        ("What is 15% of 200?", "15", "20", "30", "35", "C"),
        ("How many degrees are in the angles of a triangle together?", "90", "180", "270", "360", "B"),
        ("What is 2 to the power of 10?", "512", "1000", "1024", "2048", "C"),
    ],
    "SPACE": [
        ("Which planet is closest to the Sun?", "Venus", "Mercury", "Mars", "Earth", "B"),
        ("Which planet is the largest in our solar system?", "Saturn", "Neptune", "Jupiter", "Uranus", "C"),
        ("About how long does sunlight take to reach the Earth?", "8 seconds", "8 minutes", "8 hours", "8 days", "B"),
        ("What is the name of our galaxy?", "Andromeda", "Triangulum", "Sombrero", "Milky Way", "D"),
        ("Which planet is known as the Red Planet?", "Mars", "Jupiter", "Venus", "Mercury", "A"),
        ("How many planets go round the Sun?", "7", "8", "9", "10", "B"),
    ],
    "WORLD": [
        ("What is the capital of Australia?", "Sydney", "Melbourne", "Canberra", "Perth", "C"),
        ("Which is the longest river in South America?", "Orinoco", "Amazon", "Parana", "Magdalena", "B"),
        ("Which ocean lies between Africa and Australia?", "Atlantic", "Arctic", "Pacific", "Indian", "D"),
        ("In which country is the city of Kyoto?", "Japan", "China", "Korea", "Vietnam", "A"),
        ("Which is the highest mountain on Earth?", "K2", "Kangchenjunga", "Mont Blanc", "Everest", "D"),
        ("What is the capital of Canada?", "Toronto", "Ottawa", "Vancouver", "Montreal", "B"),
    ],
    "VOCAB": [
        ("Which word means the opposite of ancient?", "old", "modern", "early", "antique", "B"),
        ("Which word means the same as rapid?", "slow", "calm", "heavy", "quick", "D"),
        ("Which of these words is a verb?", "run", "quickly", "blue", "happiness", "A"),
        ("What is the plural of mouse?", "mouses", "meese", "mice", "mousen", "C"),
        ("Which word is spelled correctly?", "recieve", "receive", "receeve", "riceive", "B"),
        ("What do we call words that sound alike but mean different things?",
         "synonyms", "antonyms", "acronyms", "homophones", "D"),
    ],
    "HIST": [
        ("In which year did the Second World War end?", "1918", "1939", "1945", "1950", "C"),
        ("Who was the first person to walk on the Moon?", "Neil Armstrong", "Yuri Gagarin", "Buzz Aldrin",
         "John Glenn", "A"),
        ("Which people built the pyramids of Giza?", "the Romans", "the Greeks", "the Persians", "the Egyptians", "D"),
        ("In which year did the Berlin Wall fall?", "1961", "1989", "1991", "2001", "B"),
        ("Who painted the Mona Lisa?", "Michelangelo", "Raphael", "Leonardo da Vinci", "Rembrandt", "C"),
        ("Which people built the city of Machu Picchu?", "the Inca", "the Aztecs", "the Maya", "the Olmecs", "A"),
    ],
    "NATURE": [
        ("Which gas do plants take from the air to make their food?", "oxygen", "nitrogen", "carbon dioxide",
         "helium", "C"),
        ("How many legs does a spider have?", "6", "8", "10", "12", "B"),
        ("Which is the largest animal that has ever lived?", "the African elephant", "the giraffe",
         "the hippopotamus", "the blue whale", "D"),
        ("What do bees collect from flowers to make honey?", "nectar", "sap", "seeds", "water", "A"),
        ("Which of these animals is an amphibian?", "lizard", "snake", "frog", "turtle", "C"),
        ("Which part of a plant takes in water from the soil?", "the leaves", "the roots", "the flowers",
         "the seeds", "B"),
    ],
}
MENU_WORDS = ["EDIT", "QUIT"]
SETTINGS = list(TOPICS) + MENU_WORDS + [
    "QUESTION", "ANSWERS", "Please Enter the Correct Answer: ", "WRONG", "You Typed: ",
    "Press <ENTER> to try again", "CORRECT", "Press <ESC> to exit or <ENTER> to continue"]

# The menu picks an item by its first letter: each must lead to one item only.
first_letters = [name[0] for name in list(TOPICS) + MENU_WORDS]
assert len(set(first_letters)) == len(first_letters), first_letters
assert len(TOPICS) == 6 and all(len(name) <= 6 for name in TOPICS)
for name, records in TOPICS.items():
    for record in records:
        assert record[5] in "ABCD", (name, record)
        # The editor wraps lines past column 77, which would shift the records.
        assert all(0 < len(line) <= 77 for line in record), (name, record)

demo = pathlib.Path(__file__).resolve().parent.parent / "demo"
demo.mkdir(exist_ok=True)
written = {"TORVA.CFG"} | {f"{name}.DAT" for name in TOPICS}
for stale in demo.iterdir():
    if stale.name not in written:
        stale.unlink()
(demo / "TORVA.CFG").write_bytes(b"".join(s.encode("cp437") + b"\r\n" for s in SETTINGS))
for name, records in TOPICS.items():
    lines = [field for record in records for field in record]
    (demo / f"{name}.DAT").write_bytes("\r\n".join(lines).encode("cp437") + b"\x1a")
print("demo topics written to", demo)
