#!/usr/bin/env python3
"""Writes the demo topics in demo/: a settings file and question files in the
six-line format (question, answers A to D, the correct letter), CR LF between
lines and one Ctrl-Z at the end, as the editor saves them."""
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
        ("What is the name of our galaxy?", "Andromeda", "Triangulum", "Milky Way", "Sombrero", "C"),
        ("Which planet is known as the Red Planet?", "Mars", "Jupiter", "Venus", "Mercury", "A"),
    ],
    "WORLD": [
        ("What is the capital of Australia?", "Sydney", "Melbourne", "Canberra", "Perth", "C"),
        ("Which is the longest river in South America?", "Orinoco", "Amazon", "Parana", "Magdalena", "B"),
        ("Which ocean lies between Africa and Australia?", "Atlantic", "Arctic", "Pacific", "Indian", "D"),
        ("In which country is the city of Kyoto?", "China", "Korea", "Japan", "Vietnam", "C"),
        ("Which is the highest mountain on Earth?", "K2", "Everest", "Kangchenjunga", "Mont Blanc", "B"),
    ],
    "WORDS": [
        ("Which word means the opposite of ancient?", "old", "modern", "early", "antique", "B"),
        ("Which word is a synonym of rapid?", "slow", "quick", "calm", "heavy", "B"),
        ("How many letters are in the English alphabet?", "24", "25", "26", "27", "C"),
        ("Which of these words is a verb?", "quickly", "blue", "run", "happiness", "C"),
        ("What is the plural of mouse?", "mouses", "mice", "meese", "mousen", "B"),
    ],
}
SETTINGS = ["MATH", "SPACE", "WORLD", "WORDS", "BLANK5", "BLANK6", "EDIT", "QUIT", "QUESTION", "ANSWERS",
            "Please Enter the Correct Answer: ", "WRONG", "You Typed: ", "Press <ENTER> to try again",
            "CORRECT", "Press <ESC> to exit or <ENTER> to continue"]

demo = pathlib.Path(__file__).resolve().parent.parent / "demo"
demo.mkdir(exist_ok=True)
(demo / "TORVA.CFG").write_bytes(b"".join(s.encode("cp437") + b"\r\n" for s in SETTINGS))
for name, records in TOPICS.items():
    lines = [field for record in records for field in record]
    for line in lines:
        assert len(line) <= 77, line
    (demo / f"{name}.DAT").write_bytes("\r\n".join(lines).encode("cp437") + b"\x1a")
for empty in ("BLANK5", "BLANK6"):
    (demo / f"{empty}.DAT").write_bytes(b"")
print("demo topics written to", demo)
