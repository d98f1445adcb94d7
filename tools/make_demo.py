#!/usr/bin/env python3
"""Writes the demo topics in demo/: a settings file and six question files in the
six-line format (question, answers A to D, the correct letter), CR LF between
lines and one Ctrl-Z at the end, as the editor saves them. The class of demo/ writes
English (code page 437 files, as a DOS-era class has them); demo/languages/ is a class
writing Polish, Greek, Russian, Vietnamese and Japanese (UTF-8 files, as the programs
save text that code page 437 cannot hold), started by TORVA_DEMO=languages
scripts/demo.sh. Any other file in either folder is removed, so each folder is exactly
what this script describes."""
import pathlib
import unicodedata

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
# Topic names of at most six cells (a wide Japanese letter takes two), upper case.
LANGUAGE_TOPICS = {
    "ŚWIAT": [
        ("Jaka jest stolica Polski?", "Kraków", "Gdańsk", "Warszawa", "Poznań", "C"),
        ("Która rzeka jest najdłuższa w Polsce?", "Odra", "Wisła", "Warta", "Bug", "B"),
        ("Na którym kontynencie leży Egipt?", "w Azji", "w Europie", "w Afryce", "w Australii", "C"),
        ("Ile jest kontynentów na Ziemi?", "pięć", "sześć", "siedem", "osiem", "C"),
        ("Które morze leży na północy Polski?", "Bałtyckie", "Czarne", "Północne", "Śródziemne", "A"),
        ("Jaki jest najwyższy szczyt Polski?", "Śnieżka", "Giewont", "Rysy", "Kasprowy Wierch", "C"),
    ],
    "ΜΥΘΟΙ": [
        ("Ποιος είναι ο βασιλιάς των θεών του Ολύμπου;", "ο Δίας", "ο Ποσειδώνας", "ο Άδης", "ο Απόλλωνας", "A"),
        ("Ποια θεά είναι η προστάτιδα της Αθήνας;", "η Ήρα", "η Αθηνά", "η Αφροδίτη", "η Άρτεμις", "B"),
        ("Ποιος θεός κυβερνά τη θάλασσα;", "ο Άρης", "ο Ερμής", "ο Ποσειδώνας", "ο Ήφαιστος", "C"),
        ("Ποιος ήρωας σκότωσε τον Μινώταυρο;", "ο Ηρακλής", "ο Περσέας", "ο Αχιλλέας", "ο Θησέας", "D"),
        ("Πόσους άθλους έκανε ο Ηρακλής;", "7", "10", "12", "15", "C"),
        ("Ποιος ταξίδεψε δέκα χρόνια για να γυρίσει στην Ιθάκη;", "ο Οδυσσέας", "ο Ιάσονας", "ο Αγαμέμνονας",
         "ο Έκτορας", "A"),
    ],
    "ФИЗИКА": [
        ("В каких единицах измеряют силу тока?", "в вольтах", "в амперах", "в омах", "в ваттах", "B"),
        ("Кто открыл закон всемирного тяготения?", "Галилей", "Эйнштейн", "Ньютон", "Ломоносов", "C"),
        ("Какова скорость света в вакууме?", "около 300 км/с", "около 3 000 км/с", "около 30 000 км/с",
         "около 300 000 км/с", "D"),
        ("При какой температуре кипит вода на уровне моря?", "50 °C", "90 °C", "100 °C", "120 °C", "C"),
        ("Как называется единица энергии?", "джоуль", "ньютон", "паскаль", "герц", "A"),
        ("Что измеряет барометр?", "температуру", "атмосферное давление", "влажность", "скорость ветра", "B"),
    ],
    "TOÁN": [
        ("7 nhân 8 bằng bao nhiêu?", "54", "56", "58", "64", "B"),
        ("Căn bậc hai của 144 là bao nhiêu?", "11", "12", "13", "14", "B"),
        ("Số nào sau đây là số nguyên tố?", "21", "27", "29", "33", "C"),
        ("Tổng ba góc của một tam giác là bao nhiêu độ?", "90", "180", "270", "360", "B"),
        ("Một hình vuông có bao nhiêu cạnh?", "ba", "bốn", "năm", "sáu", "B"),
        ("2 mũ 10 bằng bao nhiêu?", "512", "1000", "1024", "2048", "C"),
    ],
    "日本史": [
        ("江戸幕府を開いたのはだれですか。", "織田信長", "豊臣秀吉", "徳川家康", "源頼朝", "C"),
        ("平安京に都が移されたのは何年ですか。", "710年", "794年", "1192年", "1603年", "B"),
        ("「源氏物語」を書いたのはだれですか。", "清少納言", "紫式部", "小野小町", "松尾芭蕉", "B"),
        ("明治維新が始まったのは何年ですか。", "1853年", "1868年", "1894年", "1912年", "B"),
        ("奈良の大仏がある寺はどこですか。", "東大寺", "法隆寺", "金閣寺", "清水寺", "A"),
        ("聖徳太子が定めたきまりは何ですか。", "大宝律令", "十七条の憲法", "御成敗式目", "武家諸法度", "B"),
    ],
    "数学": [
        ("7×8はいくつですか。", "54", "56", "58", "64", "B"),
        ("三角形の内角の和は何度ですか。", "90度", "180度", "270度", "360度", "B"),
        ("次のうち素数はどれですか。", "21", "27", "29", "33", "C"),
        ("円周率はおよそいくつですか。", "2.14", "3.14", "4.14", "5.14", "B"),
        ("1時間は何秒ですか。", "60秒", "360秒", "3600秒", "6000秒", "C"),
        ("正方形には辺がいくつありますか。", "3", "4", "5", "6", "B"),
    ],
}
MENU_WORDS = ["EDIT", "QUIT"]
TEXTS = ["QUESTION", "ANSWERS", "Please Enter the Correct Answer: ", "WRONG", "You Typed: ",
         "Press <ENTER> to try again", "CORRECT", "Press <ESC> to exit or <ENTER> to continue"]
# The language class's celebration word is Greek.
LANGUAGE_TEXTS = [("ΣΩΣΤΑ" if text == "CORRECT" else text) for text in TEXTS]


def cells(text):
    """The columns a text takes on a terminal: wide letters two, combining marks none."""
    text = unicodedata.normalize("NFC", text)
    return sum(0 if unicodedata.combining(c) else 2 if unicodedata.east_asian_width(c) in "WF" else 1
               for c in text)


def write_class(folder, topics, texts, encoding):
    # The menu picks an item by its first letter: each must lead to one item only.
    first_letters = [name[0] for name in list(topics) + MENU_WORDS]
    assert len(set(first_letters)) == len(first_letters), first_letters
    assert len(topics) == 6 and all(cells(name) <= 6 and name == name.upper() for name in topics)
    for name, records in topics.items():
        for record in records:
            assert record[5] in "ABCD", (name, record)
            # The editor wraps lines past column 77, which would shift the records.
            assert all(0 < cells(line) <= 77 for line in record), (name, record)
    folder.mkdir(exist_ok=True)
    written = {"TORVA.CFG"} | {f"{name}.DAT" for name in topics}
    for stale in folder.iterdir():
        if stale.is_file() and stale.name not in written:
            stale.unlink()
    settings = list(topics) + MENU_WORDS + texts
    (folder / "TORVA.CFG").write_bytes(b"".join(s.encode(encoding) + b"\r\n" for s in settings))
    for name, records in topics.items():
        lines = [field for record in records for field in record]
        (folder / f"{name}.DAT").write_bytes("\r\n".join(lines).encode(encoding) + b"\x1a")
    print("demo topics written to", folder)


demo = pathlib.Path(__file__).resolve().parent.parent / "demo"
write_class(demo, TOPICS, TEXTS, "cp437")
write_class(demo / "languages", LANGUAGE_TOPICS, LANGUAGE_TEXTS, "utf-8")
